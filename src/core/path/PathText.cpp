/*
 * Splits and joins path texts by their characters alone, so a path need not exist. One scan from
 * the end finds where the last name starts; the directory, name and extension functions all cut
 * there, so directory plus name gives the input back. The parent and name functions test for a
 * bare drive first and otherwise use the same cuts.
 */
#include "core/path/PathText.h"

namespace {
bool IsPartBreak(char c, TPathStyle style)
{
    return c == style.Delimiter || (style.Drives && c == ':');
}

// Position just after the last delimiter or drive colon; 0 when there is none.
size_t NameStart(std::string_view path, TPathStyle style)
{
    // i is one past the character tested, so a hit is already the name's start: "D:a.bmp" gives 2
    // with drives, 0 without.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPartBreak(path[i - 1], style))
            return i;
    }
    return 0;
}
}  // namespace

std::string IncludeTrailingPathDelimiter(std::string_view path, TPathStyle style)
{
    std::string result(path);
    if (result.empty() || result.back() != style.Delimiter)
        result += style.Delimiter;
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path, TPathStyle style)
{
    if (!path.empty() && path.back() == style.Delimiter)
        path.remove_suffix(1);
    return std::string(path);
}

std::string ExtractFilePath(std::string_view path, TPathStyle style)
{
    return std::string(path.substr(0, NameStart(path, style)));
}

std::string ExtractFileName(std::string_view path, TPathStyle style)
{
    return std::string(path.substr(NameStart(path, style)));
}

std::string ExtractFileExt(std::string_view path, TPathStyle style)
{
    // Cutting to the name first keeps a directory's dot from counting: "a.b/c" has no extension in
    // the slash style.
    const std::string_view name = path.substr(NameStart(path, style));
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string IncludeBackslash(std::string_view path, TPathStyle style)
{
    return path.empty() ? std::string() : IncludeTrailingPathDelimiter(path, style);
}

bool IsDrivePath(std::string_view path, TPathStyle style)
{
    return style.Drives && path.size() >= 2 && path.back() == ':';
}

std::string GetParentPath(std::string_view path, TPathStyle style)
{
    return IsDrivePath(path, style) ? std::string() : ExtractFilePath(path, style);
}

std::string GetPathName(std::string_view path, TPathStyle style)
{
    // A bare drive ends in its colon, so nothing is stripped from it.
    return IsDrivePath(path, style) ? ExcludeTrailingPathDelimiter(path, style) : ExtractFileName(path, style);
}

bool HasUnfitPathCharacters(std::string_view path)
{
    return path.find_first_of("<>|\"*?") != std::string_view::npos;
}
