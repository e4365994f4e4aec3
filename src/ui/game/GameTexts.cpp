/*
 * Builds the window's changing sentences from the values passed in; no state is kept, so the calls
 * need no order.
 */
#include "ui/game/GameTexts.h"

std::string MovesCountText(int32_t moves)
{
    return "You have made " + std::to_string(moves) + " moves.";
}

std::string WrongMovesText(int32_t wrongMoves)
{
    return "You have made " + std::to_string(wrongMoves) + " wrong moves.";
}

std::string RemainingCountText(int32_t remaining)
{
    // Only exactly 0 reads as solved; a negative count would be printed as it is.
    if (remaining == 0)
        return SolvedText;
    return "There are " + std::to_string(remaining) + " pieces remaining to be placed correctly.";
}

std::string CaptionText(const std::string& text)
{
    // ProgramTitle is a bare pointer, so it must become a std::string before + can append the
    // literal.
    return text.empty() ? std::string(ProgramTitle) : std::string(ProgramTitle) + " - " + text;
}

std::string PositionText(int32_t column, int32_t row)
{
    return "Column " + std::to_string(column + 1) + ". Row " + std::to_string(row + 1) + ".";
}

std::string PieceHintText(int32_t pieceColumn, int32_t pieceRow, bool flipHoriz, bool flipVert)
{
    // + binds tighter than ?:, so each YES/NO choice needs its parentheses.
    return "Column " + std::to_string(pieceColumn + 1) + "; Row " + std::to_string(pieceRow + 1) +
           "; Flip horiz " + (flipHoriz ? "YES" : "NO") + "; Flip vert " + (flipVert ? "YES" : "NO");
}

std::string CountedText(int64_t count, const char* singular, const char* plural)
{
    // 0 takes the plural too: "0 changes".
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string UndoCountText(int32_t undos)
{
    return "You have undone " + CountedText(undos, "change", "changes") + ".";
}
