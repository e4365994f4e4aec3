/*
 * Starting and stopping the platform services does nothing on this platform.
 */
#include "platform/PlatformServices.h"

void StartPlatformServices() {}

void StopPlatformServices() {}
