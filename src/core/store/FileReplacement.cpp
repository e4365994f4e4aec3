/*
 * Keeps one program-wide pointer, null until an install; the latest install wins.
 */
#include "core/store/FileReplacement.h"

namespace {
IFileReplacement* Replacement = nullptr;
}  // namespace

void InstallFileReplacement(IFileReplacement* replacement)
{
    Replacement = replacement;
}

IFileReplacement* InstalledFileReplacement()
{
    return Replacement;
}
