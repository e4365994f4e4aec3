#pragma once
// The best and latest results per picture and board, kept in a file of their own. A picture is
// known by a hash of its file's content (a renamed or moved picture keeps its records), a
// board by its counts and whether flipping was allowed.
//
// Copies of the game may share the file (two sign-ins of one profile, each with its own running
// game). A save therefore takes the file's lock, reads the file again and merges it with what
// this copy knows before it replaces the file, so that no copy's record is lost and none is
// counted twice: every board of either side; for a board on both, the better best (IsBetter),
// the later latest (by its date, with the picture's name of that game), and as games the
// file's count plus what this copy has added since it last read or wrote the file.
//
// The file is read leniently: sections and keys that a later version adds are kept and written
// back unchanged, in their places. A file that is not one the game wrote (bytes or lines the
// game never writes, a value of the game's own keys it cannot read, a key or a board twice) is
// damaged; the caller reports that once, the file is set aside beside itself and the results
// start anew, so nothing is lost silently. Saving replaces the file whole (the store's file
// replacement).

#include "core/store/StoreText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TResultKey {
    std::string PictureHash;  // 64 hexadecimal digits (SHA-256 of the file's content)
    int32_t Columns = 0;      // ResultedColumns, 1 to 30
    int32_t Rows = 0;
    bool Flipping = false;
    friend bool operator==(const TResultKey&, const TResultKey&) = default;
};

struct TResult {
    int64_t Milliseconds = 0;
    int32_t Moves = 0;
    int32_t WrongMoves = 0;
    int32_t Undos = 0;
    double Date = 0;  // TDateTime: days since 30 December 1899
    friend bool operator==(const TResult&, const TResult&) = default;
};

// Less time wins; at equal time fewer moves, then fewer wrong moves.
bool IsBetter(const TResult& candidate, const TResult& best);

struct TResultEntry {
    TResultKey Key;
    std::string PictureName;  // the file's path when last played, for the table and thumbnail
    TResult Best;
    TResult Latest;
    int32_t Games = 0;
    // The entry's lines as a later version wrote them (keys of its own among the game's): they
    // are written back so, the game's keys with their values now. Empty: the game's own layout.
    std::vector<std::string> Lines = {};
};

// The whole file: the entries, and the sections of a later version, each with the number of
// entries before it in the file.
struct TResultsFile {
    std::vector<TResultEntry> Entries;
    std::vector<std::pair<std::size_t, TStoreSection>> OtherSections;
};

class TBestResults {
public:
    // formerFileName: where an earlier version of the game kept the file (beside the program);
    // empty or the same name when there is no other place.
    explicit TBestResults(std::string fileName, std::string formerFileName = {});

    // Reads the file. None: read (a missing file is an empty one). Otherwise the file was
    // damaged: it was renamed to the returned name (or left, when even that failed: empty
    // name) and the results start empty.
    //
    // With no file at fileName but one at formerFileName, that one is read and moved over:
    // saved whole at fileName and only then removed. When that save fails the former file
    // stays the results' file, so nothing is lost; when both exist, fileName wins and the
    // former file is left alone.
    std::optional<std::string> Load();

    // Merges the results into the file (see above) and keeps the merged ones. A file that is
    // found damaged is set aside first, and its new name returned (empty when even that
    // failed). Raises by the store's protocol when the file cannot be locked, read or
    // written; then nothing this copy recorded is lost, and the next save writes it.
    std::optional<std::string> Save();

    // Records a solved game here; true when it is the first or a new best for its picture and
    // board among the results this copy knows.
    bool Record(const TResultKey& key, const std::string& pictureName, const TResult& result);

    // Record and Save as one, under the file's lock, the file read first: the new best is
    // judged against the records of every copy.
    struct TRecorded {
        bool NewBest = false;
        std::optional<std::string> SetAside;  // as Save gives it
    };
    // When it raises, the result is kept all the same, for the next save to write.
    TRecorded RecordAndSave(const TResultKey& key, const std::string& pictureName, const TResult& result);
    // A result recorded by RecordAndSave that no save has written yet.
    bool HasUnsaved() const { return Unsaved; }

    const std::vector<TResultEntry>& Entries() const { return Results.Entries; }
    const TResultEntry* Find(const TResultKey& key) const;
    const std::string& FileName() const { return FileName_; }

    // The file's text, and the results from a text (none when it is damaged).
    std::string Text() const;
    static std::optional<TResultsFile> FromText(const std::string& text);
    // The text as FromText reads it: an earlier version wrote the dates with the C library's
    // printf, which follows the locale Qt sets from the player's language, so under some
    // languages with a decimal comma. Such a file reads as if written with points, and the
    // next save writes points.
    static std::string WithDatePoints(const std::string& text);
    static std::string TextOf(const TResultsFile& file);
    static std::string TextOf(const std::vector<TResultEntry>& entries);

    // How long a save waits for another copy's save to end.
    static constexpr int LockTimeoutMs = 2000;

private:
    static std::optional<std::string> SetAside(const std::string& fileName);
    std::string LockFileName() const;
    // Reads the file and merges it into the results here (the lock is held).
    std::optional<std::string> MergeFile();
    void Write();
    int32_t GamesInFile(const TResultKey& key) const;

    std::string FileName_;
    bool Unsaved = false;
    std::string FormerFileName_;
    TResultsFile Results;
    // Each board's games as the file had them when this copy last read or wrote it.
    std::vector<std::pair<TResultKey, int32_t>> FileGames;
};

inline constexpr const char* BestResultsFileName = "BestResults.ini";
