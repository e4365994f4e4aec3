#include "platform/Program.h"

#include "core/error/Err.h"
#include "core/error/SystemError.h"

#include <exception>

TProgram::TProgram()
{
    std::set_terminate(OnProgramAbort);
    SetLastError(0);
}

TProgram::~TProgram()
{
    SetLastError(0);
}

void OnProgramAbort()
{
    Err.Show("Abort intercepted.\r\nProgram must be terminated.");
    TerminateProgram();
}
