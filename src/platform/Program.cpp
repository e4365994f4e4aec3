/*
 * Ties set-up and clean-up of the process to the life of a TProgram object, and answers for the
 * executable's path and arguments. After the constructor, std::terminate leads to OnProgramAbort.
 */
#include "platform/Program.h"

#include "core/error/Err.h"
#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/ProgramArguments.h"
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

std::string GetProgramDirectory()
{
    return GetParentPath(GetProgramPath());
}

std::string GetProgramFileName()
{
    return GetPathName(GetProgramPath());
}

std::string GetProgramParameter(int index)
{
    // Index 0 bypasses the argument list, whose first entry may be a relative or bare name.
    if (index == 0)
        return GetProgramPath();
    const auto& arguments = ProgramArguments();
    if (index < 0 || static_cast<size_t>(index) >= arguments.size())
        return {};
    return arguments[static_cast<size_t>(index)];
}
