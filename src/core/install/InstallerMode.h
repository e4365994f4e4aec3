#pragma once
// Which of its two faces the program shows: started under the installer's file name, or with
// the uninstall argument, it is the installer; otherwise the game.

#include <string>
#include <string_view>

// Programs carry no suffix on POSIX systems and ".exe" on Windows.
#ifdef _WIN32
inline constexpr std::string_view ExecutableSuffix = ".exe";
#else
inline constexpr std::string_view ExecutableSuffix = "";
#endif

inline constexpr std::string_view UninstallArgument = "/Uninstall";

// "Install" followed by the executable suffix: the name of the program in the distribution.
std::string InstallerFileName();

// Both compare without regard to the case of the letters A to Z.
bool IsInstallerFileName(std::string_view programFileName);
bool IsUninstallArgument(std::string_view firstParameter);

// The mode test on given values: the program's file name and its first argument.
bool IsInstallerModeFor(std::string_view programFileName, std::string_view firstParameter);
