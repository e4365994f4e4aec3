/*
 * Applies the core rule IsInstallerModeFor to the process that is running.
 */
#include "ui/install/InstallerMode.h"

#include "core/install/InstallerMode.h"
#include "platform/Program.h"

bool IsInstallerMode()
{
    return IsInstallerModeFor(GetProgramFileName(), GetProgramParameter(1));
}
