#pragma once
// The environment variables that name the user's folders. A test that runs a window or the
// game points all of them at a folder of its own, so that nothing touches the real home.

#include <cstdlib>
#include <string>

inline constexpr const char* UserFolderVariables[] = {"HOME",          "TMPDIR",         "XDG_CONFIG_HOME",
                                                      "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};

// Points this process's user folders at path.
inline void PointUserFoldersAt(const std::string& path)
{
    for (const char* name : UserFolderVariables)
#ifdef _WIN32
        // Windows asks the shell for its folders; the test prefix's profile is the test's own.
        _putenv_s(name, path.c_str());
#else
        setenv(name, path.c_str(), 1);
#endif
}
