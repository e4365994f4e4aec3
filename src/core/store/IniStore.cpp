#include "core/store/IniStore.h"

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
        FirstLine_[s].reserve(Sections_[s].Lines.size());
        for (size_t i = 0; i < Sections_[s].Lines.size(); ++i)
            IndexLine(s, i);
    }
    IndexSections();
}

void TIniStore::IndexLine(size_t sectionIndex, size_t lineIndex)
{
    if (const auto name = LineName(Sections_[sectionIndex].Lines[lineIndex]))
        FirstLine_[sectionIndex].try_emplace(std::string(*name), lineIndex);
}

void TIniStore::IndexSections()
{
    FirstSection_.clear();
    for (size_t i = 0; i < Sections_.size(); ++i)
        FirstSection_.try_emplace(Sections_[i].Name, i);
}

const std::string* TIniStore::FindLine(std::string_view section, std::string_view name) const
{
    const auto foundSection = FirstSection_.find(section);
    if (foundSection == FirstSection_.end())
        return nullptr;
    const size_t s = foundSection->second;
    const auto foundLine = FirstLine_[s].find(name);
    if (foundLine == FirstLine_[s].end())
        return nullptr;
    return &Sections_[s].Lines[foundLine->second];
}

std::string TIniStore::ReadString(std::string_view section, std::string_view name,
                                  std::string_view defaultValue) const
{
    const std::string* line = FindLine(section, name);
    if (line == nullptr)
        return std::string(defaultValue);
    return line->substr(line->find('=') + 1);
}

void TIniStore::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    auto foundSection = FirstSection_.find(section);
    if (foundSection == FirstSection_.end()) {
        Sections_.push_back({std::string(section), {}});
        FirstLine_.emplace_back();
        foundSection = FirstSection_.try_emplace(std::string(section), Sections_.size() - 1).first;
    }
    const size_t s = foundSection->second;
    std::vector<std::string>& lines = Sections_[s].Lines;

    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append("=").append(value);

    const auto foundLine = FirstLine_[s].find(name);
    if (foundLine != FirstLine_[s].end()) {
        lines[foundLine->second] = std::move(line);
        return;
    }
    lines.push_back(std::move(line));
    IndexLine(s, lines.size() - 1);
}

int32_t TIniStore::ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue) const
{
    return StoredTextToInt(ReadString(section, name, {}), defaultValue);
}

void TIniStore::WriteInteger(std::string_view section, std::string_view name, int32_t value)
{
    WriteString(section, name, std::to_string(value));
}

void TIniStore::EraseSection(std::string_view section)
{
    const auto found = FirstSection_.find(section);
    if (found == FirstSection_.end())
        return;
    const auto at = static_cast<std::ptrdiff_t>(found->second);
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
