#include "core/install/InstallRules.h"

#include "core/install/InstallerMode.h"
#include "core/path/NativePath.h"

#include <filesystem>
#include <system_error>

namespace {
namespace fs = std::filesystem;

// The absolute form with links resolved as far as the path exists and no trailing delimiter,
// except for the root itself.
fs::path ComparableForm(const std::string& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(NativePath(path), error);
    if (error)
        result = fs::absolute(NativePath(path), error).lexically_normal();
    if (!result.has_filename() && result.has_relative_path())
        result = result.parent_path();
    return result;
}

#ifdef _WIN32
// The capital of a letter as the Windows file systems pair them, for the alphabets of the
// user names met in practice: Latin with its accents, Greek and Cyrillic.
wchar_t UpperLetter(wchar_t c)
{
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        || (c >= 0x430 && c <= 0x44F))
        return static_cast<wchar_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<wchar_t>(c - 0x50);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F)
        return static_cast<wchar_t>((c >= 0x139 && c <= 0x148) || c >= 0x179 ? c - ((c & 1) == 0 ? 1 : 0)
                                                                               : c & ~static_cast<wchar_t>(1));
    return c;
}
#endif

// Two components of a path name the same entry: on Windows whatever the letter case, as its
// file systems see it; elsewhere as written.
bool SameComponent(const fs::path& a, const fs::path& b)
{
#ifdef _WIN32
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (UpperLetter(x[i]) != UpperLetter(y[i]))
            return false;
    return true;
#else
    return a == b;
#endif
}

// Whether the folder is the ancestor or the same as the other.
bool Contains(const fs::path& folder, const fs::path& other)
{
    auto f = folder.begin();
    auto o = other.begin();
    for (; f != folder.end(); ++f, ++o)
        if (o == other.end() || !SameComponent(*f, *o))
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
    if (SameComponent(target, target.root_path()))
        return true;
    for (const std::string& folder : protectedFolders)
        if (!folder.empty() && Contains(target, ComparableForm(folder)))
            return true;
    return false;
}
