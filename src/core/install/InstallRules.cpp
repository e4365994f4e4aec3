#include "core/install/InstallRules.h"

#include "core/install/InstallerMode.h"

#include <filesystem>
#include <system_error>

namespace {
namespace fs = std::filesystem;

// The absolute form with links resolved as far as the path exists and no trailing delimiter,
// except for the root itself.
fs::path ComparableForm(const std::string& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::path(path), error);
    if (error)
        result = fs::absolute(fs::path(path), error).lexically_normal();
    if (!result.has_filename() && result.has_relative_path())
        result = result.parent_path();
    return result;
}

// Whether the folder is the ancestor or the same as the other.
bool Contains(const fs::path& folder, const fs::path& other)
{
    auto f = folder.begin();
    auto o = other.begin();
    for (; f != folder.end(); ++f, ++o)
        if (o == other.end() || *f != *o)
            return false;
    return true;
}
}  // namespace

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
    return Contains(ComparableForm(folder), ComparableForm(directory));
}

bool IsProtectedDirectory(const std::string& directory, const std::vector<std::string>& protectedFolders)
{
    if (directory.empty())
        return true;
    const fs::path target = ComparableForm(directory);
    if (target == target.root_path())
        return true;
    for (const std::string& folder : protectedFolders)
        if (!folder.empty() && Contains(target, ComparableForm(folder)))
            return true;
    return false;
}
