/*
 * Takes TMPDIR when it is an absolute path, otherwise /tmp.
 */
#include "platform/TempFolder.h"

#include <cstdlib>

std::string GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    if (folder && folder[0] == '/')
        return folder;
    return "/tmp";
}
