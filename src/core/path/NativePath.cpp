#include "core/path/NativePath.h"

#include <cerrno>
#include <system_error>

std::filesystem::path NativePath(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode)
{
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
    if (onlyNew && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        errno = EEXIST;
        return nullptr;
    }
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}
