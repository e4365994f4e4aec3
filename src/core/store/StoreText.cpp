/*
 * Turns sectioned text into a list of sections and back, and cuts the name from a value line.
 * Reading lets the shared line walk fill the list through two callbacks; writing measures the
 * result first, then appends each section. Comment lines are skipped by the walk, so they are lost
 * in a round trip.
 */
#include "core/store/StoreText.h"

std::vector<TStoreSection> ReadStoreText(std::string_view bytes)
{
    std::vector<TStoreSection> sections;
    ForEachStoreLine(
        bytes, [&](std::string_view name) { sections.push_back({std::string(name), {}}); },
        [&](std::string_view line) { sections.back().Lines.emplace_back(line); });
    return sections;
}

void AppendSectionHeader(std::string& text, std::string_view name)
{
    text += '[';
    text += name;
    text += ']';
    text += StoreLineEnd;
}

void AppendSectionEnd(std::string& text)
{
    text += StoreLineEnd;
}

std::string WriteStoreText(const std::vector<TStoreSection>& sections)
{
    size_t size = 0;
    for (const auto& section : sections) {
        // Section "A" with the line "x=1" needs 1 + 6 + 3 + 2 = 12 bytes.
        size += section.Name.size() + StoreSectionFrame;
        for (const auto& line : section.Lines)
            size += line.size() + StoreLineEnd.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto& section : sections) {
        AppendSectionHeader(text, section.Name);
        for (const auto& line : section.Lines) {
            text += line;
            text += StoreLineEnd;
        }
        AppendSectionEnd(text);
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
