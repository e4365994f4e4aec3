#include "core/results/BestResults.h"

#include "core/error/Protocol.h"
#include "core/path/NativePath.h"
#include "core/store/StoreFile.h"
#include "core/store/StoreText.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <system_error>

namespace {
constexpr const char* EntrySection = "Result";
constexpr int32_t MaxCount = 2147483647;

bool ParseInt(std::string_view text, int64_t minimum, int64_t maximum, int64_t& value)
{
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseDate(std::string_view text, double& value)
{
    // Written with %.9f: digits, one point, an optional minus.
    if (text.empty() || text.size() > 40)
        return false;
    char* end = nullptr;
    const std::string copy(text);
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && value >= 0 && value < 2958466;  // before the year 10000
}

bool IsHash(std::string_view text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string DateText(double date)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", date);
    return text;
}

void AddResult(std::vector<std::string>& lines, const char* prefix, const TResult& result)
{
    const std::string p(prefix);
    lines.push_back(p + "Milliseconds=" + std::to_string(result.Milliseconds));
    lines.push_back(p + "Moves=" + std::to_string(result.Moves));
    lines.push_back(p + "WrongMoves=" + std::to_string(result.WrongMoves));
    lines.push_back(p + "Undos=" + std::to_string(result.Undos));
    lines.push_back(p + "Date=" + DateText(result.Date));
}
}  // namespace

bool IsBetter(const TResult& candidate, const TResult& best)
{
    if (candidate.Milliseconds != best.Milliseconds)
        return candidate.Milliseconds < best.Milliseconds;
    if (candidate.Moves != best.Moves)
        return candidate.Moves < best.Moves;
    return candidate.WrongMoves < best.WrongMoves;
}

TBestResults::TBestResults(std::string fileName, std::string formerFileName)
    : FileName_(std::move(fileName)), FormerFileName_(std::move(formerFileName))
{
}

std::string TBestResults::Text() const
{
    return TextOf(Entries_);
}

std::string TBestResults::TextOf(const std::vector<TResultEntry>& entries)
{
    std::vector<TStoreSection> sections;
    for (const TResultEntry& entry : entries) {
        TStoreSection section{EntrySection, {}};
        section.Lines.push_back("Picture=" + entry.Key.PictureHash);
        section.Lines.push_back("Columns=" + std::to_string(entry.Key.Columns));
        section.Lines.push_back("Rows=" + std::to_string(entry.Key.Rows));
        section.Lines.push_back(std::string("Flipping=") + (entry.Key.Flipping ? "TRUE" : "FALSE"));
        section.Lines.push_back("Name=" + entry.PictureName);
        section.Lines.push_back("Games=" + std::to_string(entry.Games));
        AddResult(section.Lines, "Best", entry.Best);
        AddResult(section.Lines, "Latest", entry.Latest);
        sections.push_back(std::move(section));
    }
    return WriteStoreText(sections);
}

std::optional<std::vector<TResultEntry>> TBestResults::FromText(const std::string& text)
{
    std::vector<TResultEntry> entries;
    for (const TStoreSection& section : ReadStoreText(text)) {
        if (section.Name != EntrySection)
            return std::nullopt;
        std::map<std::string, std::string, std::less<>> values;
        for (const std::string& line : section.Lines) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos || !values.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
                return std::nullopt;
        }
        auto value = [&](const char* name) -> const std::string* {
            const auto found = values.find(name);
            return found == values.end() ? nullptr : &found->second;
        };
        TResultEntry entry;
        int64_t number = 0;
        auto readInt = [&](const char* name, int64_t minimum, int64_t maximum, auto& target) {
            const std::string* text = value(name);
            if (!text || !ParseInt(*text, minimum, maximum, number))
                return false;
            target = static_cast<std::remove_reference_t<decltype(target)>>(number);
            return true;
        };
        auto readResult = [&](const std::string& prefix, TResult& result) {
            const std::string* date = value((prefix + "Date").c_str());
            return readInt((prefix + "Milliseconds").c_str(), 0, INT64_MAX / 2, result.Milliseconds) &&
                   readInt((prefix + "Moves").c_str(), 0, MaxCount, result.Moves) &&
                   readInt((prefix + "WrongMoves").c_str(), 0, MaxCount, result.WrongMoves) &&
                   readInt((prefix + "Undos").c_str(), 0, MaxCount, result.Undos) && date &&
                   ParseDate(*date, result.Date);
        };
        const std::string* hash = value("Picture");
        const std::string* flipping = value("Flipping");
        const std::string* name = value("Name");
        if (!hash || !IsHash(*hash) || !flipping || (*flipping != "TRUE" && *flipping != "FALSE") || !name ||
            !readInt("Columns", 1, 30, entry.Key.Columns) || !readInt("Rows", 1, 30, entry.Key.Rows) ||
            !readInt("Games", 1, MaxCount, entry.Games) || !readResult("Best", entry.Best) ||
            !readResult("Latest", entry.Latest) || values.size() != 16)
            return std::nullopt;
        entry.Key.PictureHash = *hash;
        entry.Key.Flipping = *flipping == "TRUE";
        entry.PictureName = *name;
        for (const TResultEntry& other : entries)
            if (other.Key == entry.Key)
                return std::nullopt;  // the game never writes a board twice
        entries.push_back(std::move(entry));
    }
    // Only what the game writes: anything else in the file (bytes outside the sections, lines
    // the reading rule passes over) makes it one the game did not write.
    if (TextOf(entries) != text)
        return std::nullopt;
    return entries;
}

std::optional<std::string> TBestResults::Load()
{
    Entries_.clear();
    std::optional<std::string> text = StoreFile::ReadWhole(FileName_);
    const bool moving = !text && !FormerFileName_.empty() && FormerFileName_ != FileName_ &&
                        (text = StoreFile::ReadWhole(FormerFileName_));
    if (!text)
        return std::nullopt;
    std::optional<std::vector<TResultEntry>> entries = FromText(*text);
    // A damaged file is set aside where it lies; the new results start at the new place.
    if (!entries)
        return SetAside(moving ? FormerFileName_ : FileName_);
    Entries_ = std::move(*entries);
    if (moving) {
        // The copy first, byte for byte as read; the former file goes only once it is saved.
        if (IgnoreFailures("TBestResults::Load", [&] { StoreFile::WriteWhole(FileName_, *text); })) {
            NativeFiles::Remove(FormerFileName_);  // if it stays, the new file still wins
        } else {
            FileName_ = FormerFileName_;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TBestResults::SetAside(const std::string& fileName)
{
    // Under a name that no earlier damaged file has taken.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = fileName + ".damaged-" + std::to_string(n);
        if (NativeFiles::EntryExists(aside))
            continue;
        return NativeFiles::Rename(fileName, aside) ? aside : std::string();
    }
    return std::string();
}

void TBestResults::Save() const
{
    StoreFile::WriteWhole(FileName_, Text());
}

const TResultEntry* TBestResults::Find(const TResultKey& key) const
{
    for (const TResultEntry& entry : Entries_)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}

bool TBestResults::Record(const TResultKey& key, const std::string& pictureName, const TResult& result)
{
    for (TResultEntry& entry : Entries_)
        if (entry.Key == key) {
            entry.PictureName = pictureName;
            entry.Latest = result;
            entry.Games = entry.Games < MaxCount ? entry.Games + 1 : entry.Games;
            if (!IsBetter(result, entry.Best))
                return false;
            entry.Best = result;
            return true;
        }
    Entries_.push_back({key, pictureName, result, result, 1});
    return true;
}
