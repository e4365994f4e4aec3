#include "core/store/IniStore.h"

#include <charconv>
#include <cstring>

#include "core/store/BoolText.h"
#include "core/store/StoreFile.h"
#include "core/text/IntegerText.h"

TIniStore::TIniStore(std::string fileName)
    : FileName_(std::move(fileName))
{
    if (const auto bytes = StoreFile::ReadWhole(FileName_))
        SetText(*bytes);
}

void TIniStore::SetText(std::string_view bytes)
{
    Sections_ = ReadStoreText(bytes);
    FirstLine_.assign(Sections_.size(), {});
    for (size_t s = 0; s < Sections_.size(); ++s) {
        FirstLine_[s].Reserve(Sections_[s].Lines.size());
        for (size_t i = 0; i < Sections_[s].Lines.size(); ++i)
            IndexLine(s, i);
    }
    IndexSections();
}

void TIniStore::IndexLine(size_t section, size_t line)
{
    const std::vector<std::string>& lines = Sections_[section].Lines;
    if (const auto name = LineName(lines[line]))
        FirstLine_[section].AddIfFirst(*name, line, [&](size_t at) { return *LineName(lines[at]); });
}

void TIniStore::IndexSections()
{
    LastSection_.reset();
    FirstSection_.Clear();
    FirstSection_.Reserve(Sections_.size());
    for (size_t i = 0; i < Sections_.size(); ++i)
        FirstSection_.AddIfFirst(Sections_[i].Name, i, [&](size_t at) -> std::string_view { return Sections_[at].Name; });
}

std::optional<size_t> TIniStore::FindSection(std::string_view section) const
{
    if (LastSection_ && section == LastSectionAsked_)
        return LastSection_;
    const auto found = FirstSection_.Find(section, [&](size_t at) -> std::string_view { return Sections_[at].Name; });
    if (found) {
        LastSectionAsked_ = section;
        LastSection_ = found;
    }
    return found;
}

std::optional<size_t> TIniStore::FindLine(size_t section, std::string_view name) const
{
    const std::vector<std::string>& lines = Sections_[section].Lines;
    return FirstLine_[section].Find(name, [&](size_t at) { return *LineName(lines[at]); });
}

std::optional<std::string_view> TIniStore::FindValue(std::string_view section, std::string_view name) const
{
    const auto s = FindSection(section);
    if (!s)
        return std::nullopt;
    const auto line = FindLine(*s, name);
    if (!line)
        return std::nullopt;
    const std::string_view text = Sections_[*s].Lines[*line];
    return text.substr(LineName(text)->size() + 1);
}

std::string TIniStore::ReadString(std::string_view section, std::string_view name,
                                  std::string_view defaultValue) const
{
    return std::string(FindValue(section, name).value_or(defaultValue));
}

void TIniStore::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    std::optional<size_t> s = FindSection(section);
    if (!s) {
        Sections_.push_back({std::string(section), std::move(SpareLines_)});
        FirstLine_.push_back(std::move(SpareIndex_));
        SpareLines_.clear();
        SpareIndex_.Clear();
        s = Sections_.size() - 1;
        FirstSection_.AddIfFirst(Sections_[*s].Name, *s, [&](size_t at) -> std::string_view { return Sections_[at].Name; });
    }
    std::vector<std::string>& lines = Sections_[*s].Lines;
    auto assignLine = [&](std::string& line) {
        line.resize(name.size() + 1 + value.size());
        char* at = line.data();
        std::memcpy(at, name.data(), name.size());
        at[name.size()] = '=';
        std::memcpy(at + name.size() + 1, value.data(), value.size());
    };
    // A key without "=" is the name of its line: one lookup finds the line or indexes the new
    // one, the common case of a game's thousands of writes.
    if (name.find('=') == std::string_view::npos) {
        const size_t position =
            FirstLine_[*s].FindOrAdd(name, lines.size(), [&](size_t at) { return *LineName(lines[at]); });
        if (position == lines.size())
            lines.emplace_back();
        assignLine(lines[position]);
        return;
    }

    std::string line;
    assignLine(line);
    if (const auto found = FindLine(*s, name)) {
        lines[*found] = std::move(line);
        return;
    }
    lines.push_back(std::move(line));
    IndexLine(*s, lines.size() - 1);
}

int32_t TIniStore::ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue) const
{
    return StoredTextToInt(FindValue(section, name).value_or(std::string_view()), defaultValue);
}

bool TIniStore::ReadBool(std::string_view section, std::string_view name, bool defaultValue) const
{
    const auto value = FindValue(section, name);
    return value ? TextToBool(*value) : defaultValue;
}

void TIniStore::WriteInteger(std::string_view section, std::string_view name, int32_t value)
{
    char text[12];  // "-2147483648"
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    WriteString(section, name, std::string_view(text, size_t(end - text)));
}

void TIniStore::EraseSection(std::string_view section)
{
    const auto found = FindSection(section);
    if (!found)
        return;
    const auto at = static_cast<std::ptrdiff_t>(*found);
    SpareLines_ = std::move(Sections_[*found].Lines);
    SpareLines_.clear();
    SpareIndex_ = std::move(FirstLine_[*found]);
    SpareIndex_.Clear();
    Sections_.erase(Sections_.begin() + at);
    FirstLine_.erase(FirstLine_.begin() + at);
    IndexSections();  // a later section of the same name is now the first
}

std::string TIniStore::Text() const
{
    return WriteStoreText(Sections_);
}

void TIniStore::UpdateFile() const
{
    StoreFile::WriteWhole(FileName_, Text());
}
