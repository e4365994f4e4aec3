/*
 * Passes the content to ReplaceDurably as the fill callback; a link at the path is itself
 * replaced.
 */
#include "platform/AtomicFile.h"

#include "platform/posix/DurableReplace.h"

int32_t WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode)
{
    TDurableTarget target;
    target.Path = path;
    target.Mode = mode;
    return ReplaceDurably(target, [&](int file) { return WriteAll(file, content.data(), content.size()); }).Code;
}
