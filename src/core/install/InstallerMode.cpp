#include "core/install/InstallerMode.h"

namespace {
char UpperAsciiLetter(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string InstallerFileName()
{
    return std::string("Install").append(ExecutableSuffix);
}

bool IsSameTextIgnoringCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (UpperAsciiLetter(left[i]) != UpperAsciiLetter(right[i]))
            return false;
    return true;
}

bool IsInstallerFileName(std::string_view programFileName)
{
    return IsSameTextIgnoringCase(programFileName, InstallerFileName());
}

bool IsUninstallArgument(std::string_view firstParameter)
{
    return IsSameTextIgnoringCase(firstParameter, UninstallArgument);
}

bool IsInstallerModeFor(std::string_view programFileName, std::string_view firstParameter)
{
    return IsInstallerFileName(programFileName) || IsUninstallArgument(firstParameter);
}
