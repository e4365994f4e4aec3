#include "core/install/InstallRules.h"

#include "core/install/InstallerMode.h"
#include "core/path/NativePath.h"

std::string UninstallCommandLine(const std::string& programPath)
{
    std::string line = "\"";
    for (char c : programPath) {
#ifndef _WIN32
        if (c == '"' || c == '\\')
            line += '\\';
#endif
        line += c;
    }
    line += "\" ";
    line.append(UninstallArgument);
    return line;
}

bool IsUsableFolderName(const std::string& folderName)
{
    if (folderName.empty() || folderName == "." || folderName == "..")
        return false;
#ifdef _WIN32
    if (folderName.size() >= 2 && folderName.back() == ':')
        return false;
    return folderName.find_first_of("/\\") == std::string::npos;
#else
    return folderName.find('/') == std::string::npos;
#endif
}

bool IsSameOrInside(const std::string& directory, const std::string& folder)
{
    return NativeFiles::IsSameOrAncestor(folder, directory);
}

bool IsProtectedDirectory(const std::string& directory, const std::vector<std::string>& protectedFolders)
{
    if (directory.empty())
        return true;
    if (NativeFiles::IsRoot(directory))
        return true;
    for (const std::string& folder : protectedFolders)
        if (!folder.empty() && NativeFiles::IsSameOrAncestor(directory, folder))
            return true;
    return false;
}
