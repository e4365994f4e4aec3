#include "core/path/NativePath.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

std::filesystem::path NativePath(std::string_view text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(std::string_view text, const char* mode)
{
    const fs::path path = NativePath(text);
#ifdef _WIN32
    // The system's C run-time knows no "x"; the names asked for that are random ones of the
    // caller, so a look first leaves only a vanishing race.
    std::wstring wideMode;
    bool onlyNew = false;
    for (const char* c = mode; *c; ++c) {
        if (*c == 'x')
            onlyNew = true;
        else
            wideMode += static_cast<wchar_t>(*c);
    }
    std::error_code ignored;
    if (onlyNew && fs::exists(fs::symlink_status(path, ignored))) {
        errno = EEXIST;
        return nullptr;
    }
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

namespace {
// The absolute form with links resolved as far as the path exists and no trailing delimiter,
// except for the root itself.
fs::path ComparableForm(std::string_view path)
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
}  // namespace

TFileKind NativeFiles::KindOf(std::string_view path)
{
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(path), error);
    if (path.empty() || error || !fs::exists(status))
        return TFileKind::Missing;
    if (fs::is_regular_file(status))
        return TFileKind::File;
    return fs::is_directory(status) ? TFileKind::Directory : TFileKind::Other;
}

bool NativeFiles::EntryExists(std::string_view path)
{
    std::error_code error;
    return !path.empty() && fs::exists(fs::symlink_status(NativePath(path), error));
}

bool NativeFiles::Rename(std::string_view currentPath, std::string_view newPath)
{
    std::error_code error;
    fs::rename(NativePath(currentPath), NativePath(newPath), error);
    return !error;
}

bool NativeFiles::Remove(std::string_view path)
{
    std::error_code error;
    return fs::remove(NativePath(path), error) && !error;
}

void NativeFiles::AddOwnerWrite(std::string_view path)
{
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(path), error);
    if (error || !fs::exists(status))
        return;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(NativePath(path), fs::perms::owner_write, fs::perm_options::add, error);
}

bool NativeFiles::IsSameOrAncestor(std::string_view folder, std::string_view path)
{
    const fs::path ancestor = ComparableForm(folder);
    const fs::path other = ComparableForm(path);
    auto a = ancestor.begin();
    auto o = other.begin();
    for (; a != ancestor.end(); ++a, ++o)
        if (o == other.end() || !SameComponent(*a, *o))
            return false;
    return true;
}

bool NativeFiles::IsRoot(std::string_view path)
{
    const fs::path form = ComparableForm(path);
    return SameComponent(form, form.root_path());
}
