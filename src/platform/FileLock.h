#pragma once
// The platform's lock of a file for core (core/store/FileLock.h): flock on Linux, LockFileEx
// on Windows, both freed by the system when the process ends. InstallPlatformFileReplacement
// installs it too; installing twice is harmless.

void InstallPlatformFileLock();
