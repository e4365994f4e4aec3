#pragma once
// The best and latest results per picture and board, kept in a file of their own. A picture is
// known by a hash of its file's content (a renamed or moved picture keeps its records), a
// board by its counts and whether flipping was allowed.
//
// The file is read whole and checked whole: a file that is not one the game wrote (a line or a
// value it cannot read) is damaged; the caller reports that once, the file is set aside beside
// itself and the results start anew, so nothing is lost silently. Saving replaces the file
// whole (the store's file replacement).

#include <cstdint>
#include <optional>
#include <string>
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
    // Replaces the file with the results; raises by the store's protocol on failure.
    void Save() const;

    // Records a solved game; true when it is the first or a new best for its picture and board.
    bool Record(const TResultKey& key, const std::string& pictureName, const TResult& result);

    const std::vector<TResultEntry>& Entries() const { return Entries_; }
    const TResultEntry* Find(const TResultKey& key) const;
    const std::string& FileName() const { return FileName_; }

    // The file's text, and the results from a text (none when it is damaged).
    std::string Text() const;
    static std::optional<std::vector<TResultEntry>> FromText(const std::string& text);
    static std::string TextOf(const std::vector<TResultEntry>& entries);

private:
    static std::optional<std::string> SetAside(const std::string& fileName);

    std::string FileName_;
    std::string FormerFileName_;
    std::vector<TResultEntry> Entries_;
};

inline constexpr const char* BestResultsFileName = "BestResults.ini";
