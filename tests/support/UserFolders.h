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
        setenv(name, path.c_str(), 1);
}
