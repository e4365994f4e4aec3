#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

std::string GetLongPath(const std::string& path)
{
    return path;
}

std::string GetFullPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    std::string full = absolute.lexically_normal().string();
    // "a/b/.." names the folder a, not its content: only a path written with a trailing
    // delimiter keeps one.
    if (full.size() > 1 && full.back() == '/' && path.back() != '/')
        full.pop_back();
    return full;
}

std::string GetFullUNCPath(const std::string& path)
{
    return GetFullPath(path);
}
