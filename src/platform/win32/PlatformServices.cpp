/*
 * Installs SystemMessageText as the core's message source, then starts COM; stopping undoes only
 * the COM part.
 */
#include "platform/PlatformServices.h"

#include "core/error/SystemError.h"
#include "platform/win32/Com.h"
#include "platform/win32/SystemError.h"

void StartPlatformServices()
{
    InstallSystemMessageSource(&SystemMessageText);
    InitializeProgramCom();
}

void StopPlatformServices()
{
    UninitializeProgramCom();
}
