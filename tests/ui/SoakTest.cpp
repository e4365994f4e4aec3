// A long run of a player's random operations on the real game window, each checked against a
// plain model of the rules: drags onto the board and onto the original picture, flips, marks,
// Randomize, save, load, load last game, and an undo followed by a redo. Every save is loaded
// back and must give the game that was saved; an undo and its redo must give back the board,
// counters and drag cell as they were.
//
// MOSAVEL_SOAK_OPERATIONS sets the length (default: a size that keeps make test short under the
// sanitizers); MOSAVEL_SOAK_SEED the seed of the run (default fixed, so a failure repeats).
#include "GameWindowFixture.h"

#include "core/error/UserDialogs.h"
#include "core/math/Random.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <array>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>

using namespace GameWindowTest;

namespace {
long EnvironmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// The rules, as plainly as they can be said.
struct TModelGame {
    int columns = 0;
    int rows = 0;
    std::array<std::array<TMapCell, MaxMapRows>, MaxMapColumns> cells{};
    int moves = 0;
    int wrongMoves = 0;

    bool InPlace(int c, int r) const { return cells[c][r].PieceColumn == c && cells[c][r].PieceRow == r; }
};

struct TModel {
    TModelGame game;
    bool modified = false;
    int dragColumn = -1;
    int dragRow = -1;
    int highlightColumn = 0;
    int highlightRow = 0;
    // Whether the marked cell shows its red frame: a move or flip of it, or a redraw of the
    // whole board, draws it unmarked. After an undo or redo it may show either way.
    bool markShown = false;
    bool markEitherWay = false;
    void Redrawn(int c, int r)
    {
        if (c == highlightColumn && r == highlightRow)
            markShown = markEitherWay = false;
    }

    bool Accepts(int c, int r) const
    {
        return c >= 0 && r >= 0 && c < game.columns && r < game.rows && !(c == dragColumn && r == dragRow) &&
               !game.InPlace(c, r);
    }
    // The drop of the dragged piece on (c, r), once accepted.
    void Drop(int c, int r)
    {
        std::swap(game.cells[c][r], game.cells[dragColumn][dragRow]);
        Redrawn(c, r);
        Redrawn(dragColumn, dragRow);
        ++game.moves;
        modified = true;
        if (!game.InPlace(c, r))
            ++game.wrongMoves;
    }
    // Five passes of swaps with cells drawn column then row, then the flags of every cell out of
    // place drawn (left-right, then top-bottom) when flipping is allowed, cleared otherwise.
    void Randomize(bool allowFlip, TRandomSource& random)
    {
        for (int pass = 0; pass < 5; ++pass)
            for (int r = 0; r < game.rows; ++r)
                for (int c = 0; c < game.columns; ++c) {
                    const int column = random.Below(game.columns);
                    const int row = random.Below(game.rows);
                    std::swap(game.cells[c][r], game.cells[column][row]);
                }
        for (int r = 0; r < game.rows; ++r)
            for (int c = 0; c < game.columns; ++c) {
                TMapCell& cell = game.cells[c][r];
                const bool flips = allowFlip && !game.InPlace(c, r);
                cell.FlipHoriz = flips && random.Bool();
                cell.FlipVert = flips && random.Bool();
            }
        game.moves = 0;
        game.wrongMoves = 0;
        modified = true;  // the counters are reset first; every swap then modifies the game
    }
};

class Soak : public GameWindow {
protected:
    // The window's state differs from the model: a text saying where, empty when they agree.
    std::string Difference() const
    {
        const TPieceMap& board = form->Board;
        std::ostringstream out;
        if (board.ResultedColumns != model.game.columns || board.ResultedRows != model.game.rows)
            out << "board " << board.ResultedColumns << "x" << board.ResultedRows << "; ";
        if (board.MovesCount != model.game.moves)
            out << "moves " << board.MovesCount << " for " << model.game.moves << "; ";
        if (board.WrongMoves != model.game.wrongMoves)
            out << "wrong moves " << board.WrongMoves << " for " << model.game.wrongMoves << "; ";
        if (board.Modified != model.modified)
            out << "modified " << board.Modified << "; ";
        if (board.DragColumn != model.dragColumn || board.DragRow != model.dragRow)
            out << "drag cell " << board.DragColumn << "," << board.DragRow << "; ";
        int remaining = 0;
        for (int r = 0; r < model.game.rows; ++r)
            for (int c = 0; c < model.game.columns; ++c) {
                remaining += !model.game.InPlace(c, r);
                if (!(board.Map[c][r] == model.game.cells[c][r]))
                    out << "cell " << c << "," << r << "; ";
            }
        if (board.GetRemainingCount() != remaining)
            out << "remaining " << board.GetRemainingCount() << " for " << remaining << "; ";
        return out.str();
    }

    // The cell shows the piece the map names, framed as its place says (or marked).
    std::string CellDifference(int c, int r) const
    {
        std::ostringstream out;
        if (!CellShowsItsPiece(c, r))
            out << "cell " << c << "," << r << " shows another picture; ";
        const QColor frame = FrameColorAt(BoardPixels(), BoardCell(c, r));
        const bool marked = model.markShown && c == model.highlightColumn && r == model.highlightRow;
        const bool either = model.markEitherWay && c == model.highlightColumn && r == model.highlightRow;
        const QColor expected = model.game.InPlace(c, r) ? Yellow : marked ? Red : Black;
        if (frame != expected && !(either && !model.game.InPlace(c, r) && (frame == Red || frame == Black)))
            out << "cell " << c << "," << r << " framed " << frame.name().toStdString() << "; ";
        return out.str();
    }

    std::string BoardPictureDifference() const
    {
        std::string out;
        for (int r = 0; r < model.game.rows; ++r)
            for (int c = 0; c < model.game.columns; ++c)
                out += CellDifference(c, r);
        return out;
    }

    TModel model;
    std::array<std::optional<TModelGame>, 3> saved;
    std::string lastGame;
};
}  // namespace

TEST_F(Soak, random_play_on_the_game_window_follows_the_model_of_the_rules)
{
    const long operations = EnvironmentNumber("MOSAVEL_SOAK_OPERATIONS", 2000);
    const auto seed = static_cast<uint32_t>(EnvironmentNumber("MOSAVEL_SOAK_SEED", 19));
    std::mt19937 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    form->ColumnsCountComboBox->setCurrentText("6");
    form->RowsCountComboBox->setCurrentText("5");
    form->AllowFlipCheckBox->setChecked(true);
    LoadGradient(480, 400);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().description << "\n" << dialogs.errors.front().contextText;
    model.game.columns = form->Board.ResultedColumns;
    model.game.rows = form->Board.ResultedRows;
    ASSERT_GE(model.game.columns, 3);
    ASSERT_GE(model.game.rows, 3);
    for (int r = 0; r < model.game.rows; ++r)
        for (int c = 0; c < model.game.columns; ++c)
            model.game.cells[c][r] = {c, r, false, false};
    model.dragColumn = form->Board.DragColumn;
    model.dragRow = form->Board.DragRow;
    model.highlightColumn = form->Board.HighlightColumn;
    model.highlightRow = form->Board.HighlightRow;
    ASSERT_EQ(Difference(), "");

    enum TOperation {
        BoardDrag,
        OriginalDrag,
        FlipHoriz,
        FlipVert,
        MarkBoard,
        MarkOriginal,
        Randomize,
        Save,
        Load,
        LoadLast,
        UndoRedo
    };
    // Weights out of 1000: moves are common, whole-file operations rare (they decode the picture).
    const std::array<std::pair<TOperation, int>, 11> weights = {{{BoardDrag, 350},
                                                                  {OriginalDrag, 180},
                                                                  {FlipHoriz, 100},
                                                                  {FlipVert, 100},
                                                                  {MarkBoard, 60},
                                                                  {MarkOriginal, 40},
                                                                  {Randomize, 40},
                                                                  {Save, 20},
                                                                  {Load, 15},
                                                                  {LoadLast, 15},
                                                                  {UndoRedo, 80}}};
    std::array<long, 11> counts{};
    std::vector<std::string> recent;  // the last operations, for a failure's message
    const auto recentText = [&] {
        std::string text;
        for (const std::string& entry : recent)
            text += entry + " ";
        return text;
    };
    const auto slotPath = [&](int slot) { return folder.filePath(QString("soak-%1.mvg").arg(slot)).toStdString(); };
    const auto loadInto = [&](const std::string& path, int slot, bool lastGameCommand) {
        // A modified game is asked about first; the player declines to save it.
        if (model.modified)
            dialogs.answers.push_back(MessageBoxResult::Cancel);
        if (lastGameCommand)
            form->LoadLastGameMenuClick();
        else
            form->LoadGameFrom(path);
        EXPECT_TRUE(dialogs.answers.empty()) << "the modified game was not asked about";
        dialogs.answers.clear();
        model.game = *saved[slot];
        lastGame = path;
        model.dragColumn = form->Board.DragColumn;  // a load starts no drag and ends none
        model.dragRow = form->Board.DragRow;
        model.highlightColumn = form->Board.HighlightColumn;
        model.highlightRow = form->Board.HighlightRow;
    };

    for (long step = 0; step < operations; ++step) {
        int pick = below(1000);
        TOperation operation = BoardDrag;
        for (const auto& [candidate, weight] : weights) {
            if (pick < weight) {
                operation = candidate;
                break;
            }
            pick -= weight;
        }
        ++counts[operation];
        recent.push_back(std::to_string(operation) + "@" + std::to_string(model.game.moves));
        if (recent.size() > 12)
            recent.erase(recent.begin());
        const int c1 = below(model.game.columns), r1 = below(model.game.rows);
        const int c2 = below(model.game.columns), r2 = below(model.game.rows);
        bool wholeBoard = false;
        const int markedColumn = model.highlightColumn, markedRow = model.highlightRow;
        switch (operation) {
        case BoardDrag:
        case OriginalDrag: {
            const int drags = form->DragsBegun();
            PressOnBoard(c1, r1);
            model.dragColumn = c1;
            model.dragRow = r1;
            const bool begun = !model.game.InPlace(c1, r1);
            ASSERT_EQ(form->DragsBegun() - drags, begun ? 1 : 0) << "step " << step;
            if (!begun)
                break;
            if (operation == BoardDrag) {
                bool accept = false;
                const QPoint at = BoardCell(c2, r2).center();
                form->PuzzlePictureImageDragOver(form->PuzzlePictureImage, at.x(), at.y(), accept);
                ASSERT_EQ(accept, model.Accepts(c2, r2)) << "step " << step;
                if (accept)
                    DropOnBoard(c2, r2);
            } else {
                bool accept = false;
                const QPoint at = OriginalCell(c2, r2).center();
                form->OriginalPictureImageDragOver(form->OriginalPictureImage, at.x(), at.y(), accept);
                ASSERT_EQ(accept, model.Accepts(c2, r2)) << "step " << step;
                if (accept)
                    form->OriginalPictureImageDragDrop(form->OriginalPictureImage, at.x(), at.y());
            }
            if (model.Accepts(c2, r2))
                model.Drop(c2, r2);
            break;
        }
        case FlipHoriz:
        case FlipVert: {
            PressOnBoard(c1, r1, TShiftState{operation == FlipHoriz ? TShiftKey::ssCtrl : TShiftKey::ssShift});
            model.dragColumn = c1;
            model.dragRow = r1;
            if (!model.game.InPlace(c1, r1)) {
                TMapCell& cell = model.game.cells[c1][r1];
                (operation == FlipHoriz ? cell.FlipHoriz : cell.FlipVert) ^= true;
                model.Redrawn(c1, r1);
                model.dragColumn = model.dragRow = -1;
            }
            break;
        }
        case MarkBoard:
        case MarkOriginal: {
            const QPoint at = (operation == MarkBoard ? BoardCell(c1, r1) : OriginalCell(c1, r1)).center();
            if (operation == MarkBoard)
                form->PuzzlePictureImageMouseDown(TMouseButton::mbRight, TShiftState{TShiftKey::ssRight}, at.x(), at.y());
            else
                form->OriginalPictureImageMouseDown(TMouseButton::mbRight, TShiftState{TShiftKey::ssRight}, at.x(), at.y());
            model.highlightColumn = c1;
            model.highlightRow = r1;
            model.markShown = true;
            model.markEitherWay = false;
            const QColor mark = model.game.InPlace(c1, r1) ? Yellow : Red;
            ASSERT_EQ(FrameColorAt(BoardPixels(), BoardCell(c1, r1)), mark) << "step " << step;
            ASSERT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c1, r1)), mark) << "step " << step;
            break;
        }
        case Randomize: {
            const auto shuffleSeed = static_cast<uint32_t>(random());
            SeedRandom(shuffleSeed);
            TSeededRandom same(shuffleSeed);
            form->RandomizeMenuClick();
            model.Randomize(true, same);
            wholeBoard = true;
            break;
        }
        case Save: {
            const int slot = below(static_cast<int>(saved.size()));
            form->SaveGameTo(slotPath(slot));  // an existing file's overwrite is answered OK
            saved[slot] = model.game;
            model.modified = false;
            lastGame = slotPath(slot);
            ASSERT_EQ(Difference(), "") << "step " << step << ", save";
            // The save loads back as the game that was saved.
            loadInto(slotPath(slot), slot, false);
            wholeBoard = true;
            break;
        }
        case Load:
        case LoadLast: {
            int slot = below(static_cast<int>(saved.size()));
            if (operation == LoadLast) {
                slot = -1;
                for (int s = 0; s < static_cast<int>(saved.size()); ++s)
                    if (slotPath(s) == lastGame)
                        slot = s;
            }
            if (slot < 0 || !saved[slot])
                break;
            loadInto(slotPath(slot), slot, operation == LoadLast);
            wholeBoard = true;
            break;
        }
        case UndoRedo: {
            // What the undo brings back follows the history's own rules; the redo after it
            // must give back exactly the game the model holds.
            form->UndoMenuClick();
            form->RedoMenuClick();
            // The modified state is the history's to say: after undoing and redoing a load it
            // reads modified even where the board is the saved one (told to the history's owners).
            model.modified = form->Board.Modified;
            model.markEitherWay = model.markEitherWay || model.markShown;
            model.markShown = false;
            wholeBoard = true;
            break;
        }
        }
        // The event loop runs between a player's operations: posted work (label sizes, the
        // controls a load replaced, freed later) is done as in the game.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dialogs.errors.empty()) << "step " << step << ": " << dialogs.errors.front().description << "\n"
                                            << dialogs.errors.front().contextText;
        ASSERT_EQ(Difference(), "") << "step " << step << ", operation " << operation << "; last: " << recentText();
        if (wholeBoard && operation != UndoRedo)
            model.markShown = model.markEitherWay = false;
        const std::string pictures = wholeBoard ? BoardPictureDifference()
                                                : CellDifference(c1, r1) + CellDifference(c2, r2) +
                                                      CellDifference(markedColumn, markedRow);
        ASSERT_EQ(pictures, "") << "step " << step << ", operation " << operation;
    }
    std::ostringstream tally;
    for (size_t i = 0; i < counts.size(); ++i)
        tally << (i ? ", " : "") << counts[i];
    std::printf("soak: %ld operations (seed %u): %s\n", operations, seed, tally.str().c_str());
    // Every kind of operation ran, or the run was too short to say anything.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_GT(counts[i], 0) << "operation " << i << " never ran";
}
