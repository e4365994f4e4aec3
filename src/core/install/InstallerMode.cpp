/*
 * Builds the installer's file name from the platform's suffix and tests the program's name and
 * first argument against fixed texts, where either match alone selects the installer.
 */
#include "core/install/InstallerMode.h"

#include "core/text/CaseFold.h"

std::string InstallerFileName()
{
    return std::string("Install").append(ExecutableSuffix);
}

bool IsInstallerFileName(std::string_view programFileName)
{
    return CompareText(programFileName, InstallerFileName()) == 0;
}

bool IsUninstallArgument(std::string_view firstParameter)
{
    return CompareText(firstParameter, UninstallArgument) == 0;
}

bool IsInstallerModeFor(std::string_view programFileName, std::string_view firstParameter)
{
    return IsInstallerFileName(programFileName) || IsUninstallArgument(firstParameter);
}
