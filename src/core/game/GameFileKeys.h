#pragma once
// The sections and keys of the options file and of game files, and the limits of their
// values, in one place beside the code that reads and writes them (GameRecord.cpp). The
// files of earlier versions use exactly these names: they are part of the file format.

#include <cstdint>

namespace GameFileKey {
// The settings section of both files.
inline constexpr const char* GameSection = "MosavelGame";
// The piece map of a game file: four keys per board cell, numbered row by row.
inline constexpr const char* MapSection = "Map";

// Both files, in this order.
inline constexpr const char* ColumnsCount = "ColumnsCount";
inline constexpr const char* RowsCount = "RowsCount";
inline constexpr const char* LightGrid = "LightGrid";
inline constexpr const char* PictureTitle = "PictureTitle";

// The options file only, after the four above.
inline constexpr const char* AllowFlip = "AllowFlip";
inline constexpr const char* LastGameTitle = "LastGameTitle";

// Game files only, after the four above.
inline constexpr const char* ResultedColumns = "ResultedColumns";
inline constexpr const char* ResultedRows = "ResultedRows";
inline constexpr const char* MovesCount = "MovesCount";
inline constexpr const char* WrongMoves = "WrongMoves";

// The game's own section of the playing time (old readers pass over it): milliseconds played
// up to the save, counted as the game counts them.
inline constexpr const char* PlayTimeSection = "MosavelPlayTime";
inline constexpr const char* PlayedMilliseconds = "PlayedMilliseconds";

// The letters before the cell number n = row x ResultedColumns + column ("C9", "FH9").
inline constexpr const char* PieceColumnPrefix = "C";
inline constexpr const char* PieceRowPrefix = "R";
inline constexpr const char* FlipHorizPrefix = "FH";
inline constexpr const char* FlipVertPrefix = "FV";

// The game's own sections, which older readers pass over.
// The undo history of the game on screen: its undo count, the position and the entries.
inline constexpr const char* HistorySection = "MosavelHistory";
inline constexpr const char* UndoCount = "UndoCount";
inline constexpr const char* HistoryPosition = "Position";
inline constexpr const char* HistoryCount = "Count";
// "H" + n: entry n, as GameHistory.cpp writes it.
// The resume file's window state, and the options file's setting of resuming.
inline constexpr const char* ResumeSection = "MosavelResume";
inline constexpr const char* ResumeCaption = "Caption";
inline constexpr const char* ResumeLastGameTitle = "LastGameTitle";
inline constexpr const char* ResumeModified = "Modified";
inline constexpr const char* ResumePhase = "Phase";  // "N": a picture in order; "P": in play
// The cell marked on show (only while one is), and the box "Allow flipping pieces", whose
// option is written only at close.
inline constexpr const char* ResumeHighlightColumn = "HighlightColumn";
inline constexpr const char* ResumeHighlightRow = "HighlightRow";
inline constexpr const char* ResumeAllowFlip = "AllowFlip";
inline constexpr const char* ResumeGames = "ResumeGames";
// What the shuffle of the game allowed, and whether its result was recorded (a game that was
// never shuffled has no such section).
inline constexpr const char* ShuffleSection = "MosavelShuffle";
inline constexpr const char* AllowedFlips = "AllowedFlips";
inline constexpr const char* ResultRecorded = "ResultRecorded";
// The picture a game file carries ("Save game with picture"), after every other section: the
// picture file's name (without its folder), its size in bytes and its SHA-256 (lower-case
// hexadecimal), these three lines first, then its bytes in base64, lines of 76 characters.
inline constexpr const char* PictureSection = "MosavelPicture";
inline constexpr const char* PictureFileName = "FileName";
inline constexpr const char* PictureSize = "Size";
inline constexpr const char* PictureSha256 = "SHA256";
// The resume file's note of the picture its game carries, kept in a file of its own beside it
// (ResumePictureFileName) so that the resume file's many writes do not write it again: the
// same three keys, without the bytes.
inline constexpr const char* ResumePictureSection = "MosavelResumePicture";
}  // namespace GameFileKey

namespace GameFileLimit {
inline constexpr int32_t MinGridCount = 5;
inline constexpr int32_t MaxGridCount = 30;
inline constexpr int32_t MinBoardCount = 1;
inline constexpr int32_t MaxBoardCount = 30;
inline constexpr int32_t MaxCounter = 2147483647;
// The longest path the files hold, in characters: the longest path the file system takes
// (4,095 bytes on Linux, so never more characters), so that every path the game stores reads
// back. Windows' long paths reach 32,767 characters.
#ifdef _WIN32
inline constexpr int MaxPathLength = 32767;
#else
inline constexpr int MaxPathLength = 4095;
#endif
// The largest picture a game file carries: a game file then takes about 90 MB.
inline constexpr int32_t MaxCarriedPictureBytes = int32_t(64) << 20;
}  // namespace GameFileLimit

// The options file beside the program.
inline constexpr const char* OptionsFileName = "Mosavel.ini";
// The game in progress, in the game's files folder.
inline constexpr const char* ResumeFileName = "Resume.mvg";
// The picture the game in progress carries, beside the resume file: written once per picture.
inline constexpr const char* ResumePictureFileName = "Resume-picture.mvg";
// The folder of saved games beside the program.
inline constexpr const char* GamesFolderName = "MosavelGames";
