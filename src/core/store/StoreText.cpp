#include "core/store/StoreText.h"

std::vector<TStoreSection> ReadStoreText(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<TStoreSection> sections;
    TStoreSection* current = nullptr;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++start;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            current = &sections.back();
        } else if (current != nullptr) {
            current->Lines.emplace_back(line);
        }
    }
    return sections;
}

std::string WriteStoreText(const std::vector<TStoreSection>& sections)
{
    size_t size = 0;
    for (const auto& section : sections) {
        size += section.Name.size() + 6;
        for (const auto& line : section.Lines)
            size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const auto& section : sections) {
        text += '[';
        text += section.Name;
        text += "]\r\n";
        for (const auto& line : section.Lines) {
            text += line;
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

std::optional<std::string_view> LineName(std::string_view line)
{
    // Names are short: a plain loop beats a library search call here.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=')
            return line.substr(0, i);
    }
    return std::nullopt;
}
