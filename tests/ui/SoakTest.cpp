// A long run of a player's random operations on the real game window, each checked against a
// plain model of the rules: drags onto the board and onto the original picture, flips, marks,
// Randomize, save, load, load last game, undo and redo. Every save is loaded back and must give
// the game that was saved; an undo must bring back the board before the change, a redo the
// board after it. The resume file is written as in play, by its own thread, asked for by the
// window's timer between operations; every few hundred operations, and at the end, the file
// must hold the game on screen once the writes asked for are made, and at the end a new window
// resumes it as a start after a kill would.
//
// MOSAVEL_SOAK_OPERATIONS sets the length (default: a size that keeps make test short under the
// sanitizers); MOSAVEL_SOAK_SEED the seed of the run (default fixed, so a failure repeats).
#include "GameWindowFixture.h"

#include "core/error/UserDialogs.h"
#include "core/game/GameRecord.h"
#include "core/math/Random.h"
#include "core/store/IniStore.h"
#include "core/store/StoredTextList.h"
#include "ui/game/GameFilesDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QEvent>
#include <QFile>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
        const TPieceMap& board = form->Game.Board();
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

    // Resuming on, as the options file of a first start has it, with the files in the test's
    // folder.
    void TurnResumingOn(TMosavelForm& window) const
    {
        TStoredTextList options(folder.filePath("Mosavel.ini").toStdString());
        options.IniFile = std::make_unique<TIniStore>(std::string());
        window.ReadOptions(options);
    }

    // A shuffled game, not yet solved: what the resume file keeps.
    bool HasGameToResume() const
    {
        return form->Game.Phase() == TGamePhase::Shuffled && form->Game.Board().GetRemainingCount() > 0;
    }

    // What the resume file holds, once every write asked for is made, against the game on
    // screen: the file is there exactly when there is a game to resume, and then holds its
    // board, counters, history, modified state and phase. Empty when they agree.
    std::string ResumeDifference() const
    {
        form->Resume->WaitForWrites();
        const std::string path = TResumeKeeper::FilePath();
        const bool wanted = HasGameToResume();
        if (!QFileInfo::exists(QString::fromStdString(path)))
            return wanted ? "no resume file" : "";
        if (!wanted)
            return "a resume file with nothing to resume";
        TResumeRecord record;
        TStoredTextList list(path);
        list.OnLoad = TStoredTextListEvent(&record, &TResumeRecord::Read);
        if (!list.Load())
            return "the resume file does not read";
        TGameRecord shown = form->Game.Record();
        form->Game.History().CopyOwnPartTo(shown.History);
        std::string out;
        if (!record.SameGame(shown))
            out += "another game; ";
        if (record.Modified != form->Game.Board().Modified)
            out += "modified " + std::to_string(record.Modified) + "; ";
        if (record.Phase != form->Game.Phase())
            out += "another phase; ";
        return out;
    }

    // Every change the history records (a move, a flip that flipped, a shuffle) keeps the board
    // before it; an undo brings it back, a redo the one after.
    void Recorded(const TModelGame& before)
    {
        past.push_back(before);
        future.clear();
    }

    TModel model;
    std::vector<TModelGame> past;
    std::vector<TModelGame> future;
    std::array<std::optional<TModelGame>, 3> saved;
    std::string lastGame;
};
}  // namespace

TEST_F(Soak, random_play_on_the_game_window_follows_the_model_of_the_rules)
{
    const long operations = EnvironmentNumber("MOSAVEL_SOAK_OPERATIONS", 12000);
    const auto seed = static_cast<uint32_t>(EnvironmentNumber("MOSAVEL_SOAK_SEED", 19));
    std::mt19937 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    const std::string gameFiles = GetGameFilesDirectory();
    SetGameFilesDirectory(folder.path().toStdString() + "/");
    struct TGameFilesBack {
        std::string directory;
        ~TGameFilesBack() { SetGameFilesDirectory(directory); }
    } gameFilesBack{gameFiles};
    TurnResumingOn(*form);
    long resumeChecks = 0;

    form->ColumnsCountComboBox->setCurrentText("6");
    form->RowsCountComboBox->setCurrentText("5");
    form->AllowFlipCheckBox->setChecked(true);
    LoadGradient(480, 400);
    model.game.columns = form->Game.Board().ResultedColumns;
    model.game.rows = form->Game.Board().ResultedRows;
    ASSERT_GE(model.game.columns, 3);
    ASSERT_GE(model.game.rows, 3);
    for (int r = 0; r < model.game.rows; ++r)
        for (int c = 0; c < model.game.columns; ++c)
            model.game.cells[c][r] = {c, r, false, false};
    model.dragColumn = form->Game.Board().DragColumn;
    model.dragRow = form->Game.Board().DragRow;
    model.highlightColumn = form->Game.Board().HighlightColumn;
    model.highlightRow = form->Game.Board().HighlightRow;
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
        Undo,
        Redo
    };
    // Weights out of 1000: moves are common, whole-file operations rare (they decode the picture).
    const std::array<std::pair<TOperation, int>, 12> weights = {{{BoardDrag, 330},
                                                                  {OriginalDrag, 170},
                                                                  {FlipHoriz, 90},
                                                                  {FlipVert, 90},
                                                                  {MarkBoard, 60},
                                                                  {MarkOriginal, 40},
                                                                  {Randomize, 40},
                                                                  {Save, 20},
                                                                  {Load, 15},
                                                                  {LoadLast, 15},
                                                                  {Undo, 90},
                                                                  {Redo, 40}}};
    std::array<long, 12> counts{};
    const auto slotPath = [&](int slot) { return folder.filePath(QString("soak-%1.mvg").arg(slot)).toStdString(); };
    const auto loadInto = [&](const std::string& path, int slot, bool lastGameCommand) {
        // A modified game is asked about first; the player declines to save it.
        if (model.modified)
            dialogs.answers.push_back(MessageBoxResult::Cancel);
        if (lastGameCommand)
            form->LoadLastGameMenuClick();
        else
            form->LoadGameFrom(path);
        WaitForLoads(*form);
        EXPECT_TRUE(dialogs.answers.empty()) << "the modified game was not asked about";
        dialogs.answers.clear();
        // The loaded game brings its own history, and undo walks back through it into the
        // game it replaced; the model follows undo and redo from here on only (the history
        // across loads has tests of its own).
        past.clear();
        future.clear();
        model.game = *saved[slot];
        lastGame = path;
        model.dragColumn = form->Game.Board().DragColumn;  // a load starts no drag and ends none
        model.dragRow = form->Game.Board().DragRow;
        model.highlightColumn = form->Game.Board().HighlightColumn;
        model.highlightRow = form->Game.Board().HighlightRow;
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
        const int c1 = below(model.game.columns), r1 = below(model.game.rows);
        const int c2 = below(model.game.columns), r2 = below(model.game.rows);
        bool wholeBoard = false;
        const int markedColumn = model.highlightColumn, markedRow = model.highlightRow;
        switch (operation) {
        case BoardDrag:
        case OriginalDrag: {
            const int drags = form->PointerPlay->DragsBegun();
            PressOnBoard(c1, r1);
            model.dragColumn = c1;
            model.dragRow = r1;
            const bool begun = !model.game.InPlace(c1, r1);
            ASSERT_EQ(form->PointerPlay->DragsBegun() - drags, begun ? 1 : 0) << "step " << step;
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
            if (model.Accepts(c2, r2)) {
                Recorded(model.game);
                model.Drop(c2, r2);
            }
            break;
        }
        case FlipHoriz:
        case FlipVert: {
            PressOnBoard(c1, r1, TShiftState{operation == FlipHoriz ? TShiftKey::ssCtrl : TShiftKey::ssShift});
            model.dragColumn = c1;
            model.dragRow = r1;
            if (!model.game.InPlace(c1, r1)) {
                Recorded(model.game);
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
            Recorded(model.game);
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
        case Undo:
        case Redo: {
            std::vector<TModelGame>& from = operation == Undo ? past : future;
            std::vector<TModelGame>& to = operation == Undo ? future : past;
            if (from.empty())
                break;  // beyond what the model knows
            if (operation == Undo)
                form->UndoMenuClick();
            else
                form->RedoMenuClick();
            WaitForLoads(*form);
            to.push_back(model.game);
            const TModelGame board = from.back();
            from.pop_back();
            // The board is the model's; the counters and the modified state follow rules of
            // their own (the history's), taken from the window.
            model.game.columns = board.columns;
            model.game.rows = board.rows;
            model.game.cells = board.cells;
            model.game.moves = form->Game.Board().MovesCount;
            model.game.wrongMoves = form->Game.Board().WrongMoves;
            model.modified = form->Game.Board().Modified;
            model.dragColumn = form->Game.Board().DragColumn;
            model.dragRow = form->Game.Board().DragRow;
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
        ASSERT_EQ(Difference(), "") << "step " << step << ", operation " << operation;
        if (wholeBoard && operation != Undo && operation != Redo)
            model.markShown = model.markEitherWay = false;
        const std::string pictures = wholeBoard ? BoardPictureDifference()
                                                : CellDifference(c1, r1) + CellDifference(c2, r2) +
                                                      CellDifference(markedColumn, markedRow);
        ASSERT_EQ(pictures, "") << "step " << step << ", operation " << operation;
        if (step % 250 == 249) {
            // The timer's writes ran until here; one more is asked for, as the next tick would.
            form->Resume->WriteInBackground();
            ASSERT_EQ(ResumeDifference(), "") << "step " << step << ", operation " << operation;
            ++resumeChecks;
        }
    }
    std::ostringstream tally;
    for (size_t i = 0; i < counts.size(); ++i)
        tally << (i ? ", " : "") << counts[i];
    std::printf("soak: %ld operations (seed %u): %s\n", operations, seed, tally.str().c_str());
    // Every kind of operation ran, or the run was too short to say anything.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_GT(counts[i], 0) << "operation " << i << " never ran";
    EXPECT_GT(resumeChecks, 0) << "the resume file was never compared";

    // Stopped without a close, as a kill would (the writes asked for made), and started again.
    form->Resume->WriteInBackground();
    ASSERT_EQ(ResumeDifference(), "") << "at the end";
    const bool resumable = HasGameToResume();
    form.reset();
    form = std::make_unique<TMosavelForm>(nullptr, clock.Source());
    form->ArrangeControlsIn(QRect(0, 0, 1024, 768));
    TurnResumingOn(*form);
    form->Resume->ResumeGame();
    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().description;
    if (!resumable)
        return;
    model.dragColumn = form->Game.Board().DragColumn;  // a start begins no drag
    model.dragRow = form->Game.Board().DragRow;
    EXPECT_EQ(Difference(), "") << "the resumed game";
    model.markShown = model.markEitherWay = false;
    EXPECT_EQ(BoardPictureDifference(), "") << "the resumed board";
}
