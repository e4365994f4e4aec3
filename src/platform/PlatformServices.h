#pragma once
// What the program object sets up for the whole process beyond the terminate hook, on each
// system: on Windows COM for the thread and the system's own error texts; nothing on Linux.

void StartPlatformServices();
void StopPlatformServices();
