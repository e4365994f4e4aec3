#pragma once
// The texts the game window shows the player, word for word, in one place.

#include <cstdint>
#include <string>

inline constexpr const char* InitialCaption = "Mosavel game";
inline constexpr const char* ProgramTitle = "Mosavel";

inline constexpr const char* StartTip = "Press [F5] to load a picture. Press [L] to load a game.";
inline constexpr const char* RandomizeTip = "Press [Alt + A] to randomize the picture.";
inline constexpr const char* PlayTip = "Drag a piece of the puzzle on another piece, to swap them.";

inline constexpr const char* SolvedText = "The puzzle is solved.";
inline constexpr const char* SaveModifiedGameQuestion = "The game has been modified. Save it?";

// "You have made 3 moves." (no singular form).
std::string MovesCountText(int32_t moves);
// "You have made 1 wrong moves."
std::string WrongMovesText(int32_t wrongMoves);
// "There are 12 pieces remaining to be placed correctly.", or the solved text at 0.
std::string RemainingCountText(int32_t remaining);
// "Mosavel", or "Mosavel - " and the text.
std::string CaptionText(const std::string& text);
// "Column 3. Row 5." for cell (2, 4).
std::string PositionText(int32_t column, int32_t row);
// "Column 2; Row 7; Flip horiz YES; Flip vert NO" for piece (1, 6) mirrored left to right.
std::string PieceHintText(int32_t pieceColumn, int32_t pieceRow, bool flipHoriz, bool flipVert);

// The game's own texts, beyond the design's counters, count in English: "1 undo", "2 undos".
// The design's texts keep their one form ("You have made 1 moves.").
std::string CountedText(int64_t count, const char* singular, const char* plural);
// The game's own count of undos: "You have undone 1 change.", "You have undone 2 changes.".
std::string UndoCountText(int32_t undos);
inline constexpr const char* UndoCaption = "Undo";
// The picture dialog's place of the pictures that come with the game.
inline constexpr const char* SamplePicturesPlace = "Sample pictures";
inline constexpr const char* RedoCaption = "Redo";
