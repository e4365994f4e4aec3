#include "platform/Program.h"

#include "core/error/Err.h"
#include "core/error/SystemError.h"
#include "platform/PlatformServices.h"

#include <exception>

TProgram::TProgram()
{
    std::set_terminate(OnProgramAbort);
    SetLastError(0);
    StartPlatformServices();
}

TProgram::~TProgram()
{
    SetLastError(0);
    StopPlatformServices();
}

void OnProgramAbort()
{
    Err.Show("Abort intercepted.\r\nProgram must be terminated.");
    TerminateProgram();
}
