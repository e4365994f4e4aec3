#include "core/results/BestResults.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/NativePath.h"
#include "core/path/PathText.h"
#include "core/store/FileLock.h"
#include "core/store/StoreFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <system_error>

namespace {
constexpr const char* EntrySection = "Result";
// Both the largest count accepted from a file and the cap for Games, so a capped count can still
// be read back.
constexpr int32_t MaxCount = 2147483647;

bool ParseInt(std::string_view text, int64_t minimum, int64_t maximum, int64_t& value)
{
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end test refuses trailing characters such as "12x", which from_chars alone would accept
    // as 12. value stays untouched on failure.
    if (error != std::errc() || end != text.data() + text.size() || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseDate(std::string_view text, double& value)
{
    // Written with DateText: digits, one point.
    if (text.empty() || text.size() > 40)
        return false;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return read.ec == std::errc() && read.ptr == end && value >= 0 && value < 2958466;  // before the year 10000
}

// Capital letters are refused, so one hash has one spelling and keys can be compared as text.
bool IsHash(std::string_view text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Nine decimals (a millisecond is about 1.2e-8 of a day), and a point in every locale: the
// C library's printf follows the locale that Qt sets from the player's language.
std::string DateText(double date)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, date, std::chars_format::fixed, 9);
    return std::string(text, written.ec == std::errc() ? written.ptr : text);
}

using TValues = std::vector<std::pair<std::string, std::string>>;

void AddResult(TValues& values, const std::string& prefix, const TResult& result)
{
    values.emplace_back(prefix + "Milliseconds", std::to_string(result.Milliseconds));
    values.emplace_back(prefix + "Moves", std::to_string(result.Moves));
    values.emplace_back(prefix + "WrongMoves", std::to_string(result.WrongMoves));
    values.emplace_back(prefix + "Undos", std::to_string(result.Undos));
    values.emplace_back(prefix + "Date", DateText(result.Date));
}

// The game's own keys of an entry with their values, in the order the game writes them.
TValues OwnValues(const TResultEntry& entry)
{
    TValues values;
    values.emplace_back("Picture", entry.Key.PictureHash);
    values.emplace_back("Columns", std::to_string(entry.Key.Columns));
    values.emplace_back("Rows", std::to_string(entry.Key.Rows));
    values.emplace_back("Flipping", entry.Key.Flipping ? "TRUE" : "FALSE");
    values.emplace_back("Name", entry.PictureName);
    values.emplace_back("Games", std::to_string(entry.Games));
    AddResult(values, "Best", entry.Best);
    AddResult(values, "Latest", entry.Latest);
    return values;
}

// The entry's section: the game's layout, or the later version's lines with the game's keys
// given their values now.
std::vector<std::string> EntryLines(const TResultEntry& entry)
{
    const TValues own = OwnValues(entry);
    std::vector<std::string> lines;
    if (entry.Lines.empty()) {
        for (const auto& [name, value] : own)
            lines.push_back(name + "=" + value);
        return lines;
    }
    for (const std::string& line : entry.Lines) {
        const std::optional<std::string_view> name = LineName(line);
        const auto known = std::find_if(own.begin(), own.end(), [&](const auto& pair) { return name && pair.first == *name; });
        lines.push_back(known == own.end() ? line : known->first + "=" + known->second);
    }
    return lines;
}

std::optional<TResultEntry> EntryOf(const TStoreSection& section)
{
    std::map<std::string, std::string, std::less<>> values;
    for (const std::string& line : section.Lines) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || !values.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            return std::nullopt;
    }
    auto value = [&](const std::string& name) -> const std::string* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    };
    TResultEntry entry;
    int64_t number = 0;
    auto readInt = [&](const std::string& name, int64_t minimum, int64_t maximum, auto& target) {
        const std::string* text = value(name);
        if (!text || !ParseInt(*text, minimum, maximum, number))
            return false;
        target = static_cast<std::remove_reference_t<decltype(target)>>(number);
        return true;
    };
    auto readResult = [&](const std::string& prefix, TResult& result) {
        const std::string* date = value(prefix + "Date");
        return readInt(prefix + "Milliseconds", 0, INT64_MAX / 2, result.Milliseconds) &&
               readInt(prefix + "Moves", 0, MaxCount, result.Moves) &&
               readInt(prefix + "WrongMoves", 0, MaxCount, result.WrongMoves) &&
               readInt(prefix + "Undos", 0, MaxCount, result.Undos) && date && ParseDate(*date, result.Date);
    };
    const std::string* hash = value("Picture");
    const std::string* flipping = value("Flipping");
    const std::string* name = value("Name");
    if (!hash || !IsHash(*hash) || !flipping || (*flipping != "TRUE" && *flipping != "FALSE") || !name ||
        !readInt("Columns", 1, 30, entry.Key.Columns) || !readInt("Rows", 1, 30, entry.Key.Rows) ||
        !readInt("Games", 1, MaxCount, entry.Games) || !readResult("Best", entry.Best) ||
        !readResult("Latest", entry.Latest))
        return std::nullopt;
    entry.Key.PictureHash = *hash;
    entry.Key.Flipping = *flipping == "TRUE";
    entry.PictureName = *name;
    // Lines of a later version, or the game's keys in another order: kept as they stand.
    if (EntryLines(entry) != section.Lines)
        entry.Lines = section.Lines;
    return entry;
}

int32_t AddedGames(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::min<int64_t>(MaxCount, std::max<int64_t>(1, a + b)));
}
}  // namespace

// A strict order: time decides first, then moves, then wrong moves, so 60000 ms with 50 moves
// beats 60001 ms with 10. Undos and date do not count, and a full tie is not better.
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
    return TextOf(Results);
}

std::string TBestResults::TextOf(const std::vector<TResultEntry>& entries)
{
    return TextOf(TResultsFile{entries, {}});
}

std::string TBestResults::TextOf(const TResultsFile& file)
{
    std::vector<TStoreSection> sections;
    auto other = file.OtherSections.begin();
    for (std::size_t index = 0; index <= file.Entries.size(); ++index) {
        for (; other != file.OtherSections.end() && (other->first <= index || index == file.Entries.size()); ++other)
            sections.push_back(other->second);
        if (index < file.Entries.size())
            sections.push_back({EntrySection, EntryLines(file.Entries[index])});
    }
    return WriteStoreText(sections);
}


std::string TBestResults::WithDatePoints(const std::string& text)
{
    std::string normal = text;
    bool inEntry = false;
    for (size_t line = 0; line < normal.size();) {
        size_t end = normal.find_first_of("\r\n", line);
        if (end == std::string::npos)
            end = normal.size();
        const std::string_view shown(normal.data() + line, end - line);
        if (shown.starts_with('['))
            inEntry = shown == std::string("[") + EntrySection + "]";
        else if (inEntry && (shown.starts_with("BestDate=") || shown.starts_with("LatestDate=")))
            std::replace(normal.begin() + line, normal.begin() + end, ',', '.');
        line = end + 1;
    }
    return normal;
}

std::optional<TResultsFile> TBestResults::FromText(const std::string& written)
{
    const std::string text = WithDatePoints(written);
    TResultsFile file;
    for (const TStoreSection& section : ReadStoreText(text)) {
        if (section.Name != EntrySection) {
            file.OtherSections.emplace_back(file.Entries.size(), section);
            continue;
        }
        std::optional<TResultEntry> entry = EntryOf(section);
        if (!entry)
            return std::nullopt;
        for (const TResultEntry& other : file.Entries)
            if (other.Key == entry->Key)
                return std::nullopt;  // the game never writes a board twice
        file.Entries.push_back(std::move(*entry));
    }
    // Only what the game writes around the sections: anything else in the file (bytes outside
    // the sections, lines the reading rule passes over, values in another spelling) makes it
    // one the game did not write.
    if (TextOf(file) != text)
        return std::nullopt;
    return file;
}

std::string TBestResults::LockFileName() const
{
    // Hidden beside the file, and never replaced: every copy locks the same file.
    return ExtractFilePath(FileName_) + "." + ExtractFileName(FileName_) + ".lock";
}

namespace {
// The lock for a read, merge and write of the file; none when no lock is installed.
std::unique_ptr<IFileLock::THeld> LockFile(const std::string& path)
{
    IFileLock* lock = InstalledFileLock();
    if (!lock)
        return nullptr;
    IFileLock::TOutcome outcome = lock->Lock(path, TBestResults::LockTimeoutMs);
    if (!outcome.Lock)
        Raise("TBestResults::Save", "Cannot lock file \"" + path + "\". " + SysErrorMessage(outcome.Code), path, {},
              outcome.Code != 0 ? outcome.Code : SystemCode::SharingViolation);
    return std::move(outcome.Lock);
}
}  // namespace

std::optional<std::string> TBestResults::Load()
{
    Results = {};
    FileGames.clear();
    std::optional<std::string> text = StoreFile::ReadWhole(FileName_);
    const bool moving = !text && !FormerFileName_.empty() && FormerFileName_ != FileName_ &&
                        (text = StoreFile::ReadWhole(FormerFileName_));
    if (!text)
        return std::nullopt;
    std::optional<TResultsFile> file = FromText(*text);
    // A damaged file is set aside where it lies; the new results start at the new place.
    if (!file)
        return SetAside(moving ? FormerFileName_ : FileName_);
    Results = std::move(*file);
    for (const TResultEntry& entry : Results.Entries)
        FileGames.emplace_back(entry.Key, entry.Games);
    if (moving) {
        // The copy first, byte for byte as read; the former file goes only once it is saved.
        // Another copy may have moved it meanwhile: its file stays, and the next save merges.
        const bool copied = IgnoreFailures("TBestResults::Load", [&] {
            const auto held = LockFile(LockFileName());
            if (!NativeFiles::EntryExists(FileName_))
                StoreFile::WriteWhole(FileName_, *text);
        });
        if (copied)
            NativeFiles::Remove(FormerFileName_);  // if it stays, the new file still wins
        else
            FileName_ = FormerFileName_;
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

int32_t TBestResults::GamesInFile(const TResultKey& key) const
{
    for (const auto& [known, games] : FileGames)
        if (known == key)
            return games;
    return 0;
}

std::optional<std::string> TBestResults::MergeFile()
{
    std::optional<std::string> aside;
    TResultsFile file;
    bool read = false;
    if (const std::optional<std::string> text = StoreFile::ReadWhole(FileName_)) {
        if (std::optional<TResultsFile> parsed = FromText(*text)) {
            file = std::move(*parsed);
            read = true;
        } else {
            aside = SetAside(FileName_);
        }
    }
    std::vector<std::pair<TResultKey, int32_t>> gamesInFile;
    for (const TResultEntry& entry : file.Entries)
        gamesInFile.emplace_back(entry.Key, entry.Games);
    // A file that is gone or was damaged keeps what this copy knew of a later version's sections.
    TResultsFile merged{{}, read ? std::move(file.OtherSections) : Results.OtherSections};
    std::vector<bool> inFile(Results.Entries.size(), false);
    for (TResultEntry& onDisk : file.Entries) {
        const auto here = std::find_if(Results.Entries.begin(), Results.Entries.end(),
                                       [&](const TResultEntry& entry) { return entry.Key == onDisk.Key; });
        if (here != Results.Entries.end()) {
            inFile[std::size_t(here - Results.Entries.begin())] = true;
            // What this copy added since it last read or wrote the file; the rest is in the file.
            onDisk.Games = AddedGames(onDisk.Games, int64_t(here->Games) - GamesInFile(here->Key));
            if (IsBetter(here->Best, onDisk.Best))
                onDisk.Best = here->Best;
            if (here->Latest.Date > onDisk.Latest.Date) {
                onDisk.Latest = here->Latest;
                onDisk.PictureName = here->PictureName;
            }
        }
        merged.Entries.push_back(std::move(onDisk));
    }
    for (std::size_t i = 0; i < Results.Entries.size(); ++i)
        if (!inFile[i])
            merged.Entries.push_back(Results.Entries[i]);
    FileGames = std::move(gamesInFile);
    Results = std::move(merged);
    return aside;
}

void TBestResults::Write()
{
    StoreFile::WriteWhole(FileName_, Text());
    FileGames.clear();
    for (const TResultEntry& entry : Results.Entries)
        FileGames.emplace_back(entry.Key, entry.Games);
}

std::optional<std::string> TBestResults::Save()
{
    const auto held = LockFile(LockFileName());
    std::optional<std::string> aside = MergeFile();
    Write();
    Unsaved = false;
    return aside;
}

TBestResults::TRecorded TBestResults::RecordAndSave(const TResultKey& key, const std::string& pictureName,
                                                    const TResult& result)
{
    TRecorded outcome;
    bool recorded = false;
    try {
        const auto held = LockFile(LockFileName());
        outcome.SetAside = MergeFile();
        outcome.NewBest = Record(key, pictureName, result);
        recorded = true;
        Write();
    } catch (...) {
        // A file that cannot be locked, read or written keeps no solved game from this copy:
        // the next save writes it.
        if (!recorded)
            Record(key, pictureName, result);
        Unsaved = true;
        throw;
    }
    Unsaved = false;
    return outcome;
}

const TResultEntry* TBestResults::Find(const TResultKey& key) const
{
    for (const TResultEntry& entry : Results.Entries)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}

bool TBestResults::Record(const TResultKey& key, const std::string& pictureName, const TResult& result)
{
    for (TResultEntry& entry : Results.Entries)
        if (entry.Key == key) {
            entry.PictureName = pictureName;
            entry.Latest = result;
            entry.Games = entry.Games < MaxCount ? entry.Games + 1 : entry.Games;
            if (!IsBetter(result, entry.Best))
                return false;
            entry.Best = result;
            return true;
        }
    Results.Entries.push_back({key, pictureName, result, result, 1});
    return true;
}
