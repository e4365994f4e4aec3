#pragma once
// The platform's durable replacement of a file, the one every whole-file write of the game goes
// through (the store's saves, launchers, the registry file, file copies). Programs install it
// for core at start-up, and the file lock with it (platform/FileLock.h); installing twice is
// harmless.

void InstallPlatformFileReplacement();
