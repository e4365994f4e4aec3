/*
 * Holds the process's one file lock pointer, null until one is installed.
 */
#include "core/store/FileLock.h"

namespace {
IFileLock* Lock = nullptr;
}  // namespace

void InstallFileLock(IFileLock* lock)
{
    Lock = lock;
}

IFileLock* InstalledFileLock()
{
    return Lock;
}
