// The game window in a process of its own, for the tests that kill it with SIGKILL.
//   mosavel_resume_probe play <folder> <picture> <seed> [settle] [stop <n> <step> <file>]
//       starts as the program does (options, layout, resume), loads the picture, shuffles and
//       plays changes drawn from the seed, as a player might: moves, flips, undos and redos
//       (in runs), marks, the two boxes, saves of <folder>/Game.mvg, and pauses to think while
//       the clock counts. After each change it prints "state <kind> <state>", and "clock <ms>"
//       after it and every 50 ms while thinking; it goes on until it is killed.
//       settle: after each change, waits for the resume file's write that the change asks for
//       (as the game schedules it), prints "settled" and makes the next change only once a line
//       comes on its input, so that the test can look at the file or kill the probe first.
//       stop: the n-th write of the file ("resume": the resume file, "save": Game.mvg) stops at
//       the step and waits to be killed, after printing "stopped <step>": "before" (nothing
//       written), "half" (half the bytes in the temporary file), "synced" (all of them, synced,
//       not yet renamed over the file), "renamed" (the file replaced, not yet told).
//   mosavel_resume_probe resume <folder>
//       starts as the program does and prints "resumed <state>" (or "resumed none"), then
//       "clock <ms>", "gamefile ok" / "gamefile failed" / "gamefile none" for
//       <folder>/Game.mvg, and the number of error reports as "reports <n>".
// A state is what the window shows of the game: its phase, counters, undos, whether Undo and
// Redo are offered, the caption, the mark on show (read off the board's pixels), the two boxes
// and the board's cells.
#include "core/error/UserDialogs.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/math/Random.h"
#include "core/store/FileReplacement.h"
#include "core/store/StoredTextList.h"
#include "platform/FileReplacement.h"
#include "platform/posix/DurableReplace.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/TMosavelForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Answers every question with OK (the overwrite question of a save) and counts reports.
class TProbeUser : public IMessageBoxes, public IErrorDialog {
public:
    TProbeUser()
    {
        InstallMessageBoxes(this);
        InstallErrorDialog(this);
    }
    int ShowMessageBox(const std::string&, const std::string&, unsigned) override { return 1; }
    void PlaySound(unsigned) override {}
    bool ShowError(const std::string& description, const std::string&, bool*) override
    {
        std::fprintf(stderr, "report: %s\n", description.c_str());
        ++Reports;
        return true;
    }
    int Reports = 0;
};

std::mutex PrintLock;  // the resume writer's thread prints too

void Print(const std::string& line)
{
    const std::lock_guard guard(PrintLock);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void StopHere(const std::string& step)
{
    Print("stopped " + step);
    for (;;)
        pause();  // until the test's SIGKILL
}

// The platform's durable replacement, stopped inside the n-th write of one file.
class TStoppingReplacement final : public IFileReplacement {
public:
    TStoppingReplacement(IFileReplacement& real, std::string path, int write, std::string step)
        : Real(real), Path(std::move(path)), Write(write), Step(std::move(step))
    {
    }
    TOutcome ReplaceFile(const std::string& path, std::string_view bytes) override
    {
        if (path != Path || ++Written != Write)
            return Real.ReplaceFile(path, bytes);
        if (Step == "before")
            StopHere(Step);
        if (Step == "renamed") {
            Real.ReplaceFile(path, bytes);
            StopHere(Step);
        }
        // The platform's own steps, with the fill cut short or left waiting before the rename.
        TDurableTarget target;
        target.Path = path;
        target.FollowLink = true;
        target.KeepMode = true;
        ReplaceDurably(target, [&](int file) {
            const size_t size = Step == "half" ? bytes.size() / 2 : bytes.size();
            WriteAll(file, bytes.data(), size);
            if (Step == "synced")
                fsync(file);
            StopHere(Step);
            return 0;
        });
        StopHere(Step);
    }

private:
    IFileReplacement& Real;
    std::string Path;
    int Write;
    std::string Step;
    int Written = 0;
};

// The cell whose frame shows the mark's red, if any.
std::string ShownMark(const TMosavelForm& form)
{
    const TPieceMap& board = form.Game.Board();
    const QImage& picture = form.PuzzlePictureImage->Picture();
    const double scale = form.PuzzlePictureImage->DeviceScale();
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c) {
            const QPoint top(int((c * form.PieceWidth + form.PieceWidth / 2) * scale), int(r * form.PieceHeight * scale));
            if (picture.valid(top) && (picture.pixel(top) & 0xFFFFFF) == 0xFF0000)
                return std::to_string(c) + "," + std::to_string(r);
        }
    return "none";
}

std::string StateText(const TMosavelForm& form)
{
    const TPieceMap& board = form.Game.Board();
    static const char phases[] = {'N', 'O', 'P', 'S'};  // no picture, in order, in play, solved
    std::string text = std::string(1, phases[size_t(form.Game.Phase())]) + " " + std::to_string(board.MovesCount) + "/" + std::to_string(board.WrongMoves) + "/" +
                       std::to_string(form.Game.UndoCount()) + "/" + (form.UndoMenu->isEnabled() ? "U" : "-") +
                       (form.RedoMenu->isEnabled() ? "R" : "-") + (board.Modified ? "M" : "-") +
                       (form.AllowFlipCheckBox->isChecked() ? "F" : "-") + (form.LightGridCheckBox->isChecked() ? "L" : "-") +
                       "/" + form.windowTitle().toStdString() + "/mark " + ShownMark(form) + "/";
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c) {
            const TMapCell& cell = board.Map[c][r];
            text += char('A' + cell.PieceColumn);
            text += char('A' + cell.PieceRow);
            text += char('0' + (cell.FlipHoriz ? 1 : 0) + (cell.FlipVert ? 2 : 0));
        }
    return text;
}

void Wait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class TPlayer {
public:
    TPlayer(TMosavelForm& form, uint32_t seed, std::string game) : Form(form), Random(seed), Game(std::move(game)) {}

    // One turn: a change, or a pause to think. Returns the change's kind ("" for none).
    std::string Turn()
    {
        const TPieceMap& board = Form.Game.Board();
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < board.ResultedRows; ++r)
            for (int c = 0; c < board.ResultedColumns; ++c)
                if (!board.IsPieceInPlace(c, r))
                    cells.emplace_back(c, r);
        if (cells.size() < 2) {
            Form.RandomizeMenu->trigger();
            return "shuffle";
        }
        const auto cell = [&] { return cells[Random() % cells.size()]; };
        // Undos and redos come in runs, as a player steps back and forth.
        if (Run > 0 && (Undoing ? Form.UndoMenu : Form.RedoMenu)->isEnabled()) {
            --Run;
            (Undoing ? Form.UndoMenu : Form.RedoMenu)->trigger();
            return Undoing ? "undo" : "redo";
        }
        // What was undone is often redone soon.
        if (Form.RedoMenu->isEnabled() && Random() % 3 != 0) {
            Undoing = false;
            Run = int(Random() % 2);
            Form.RedoMenu->trigger();
            return "redo";
        }
        switch (Random() % 20) {
        case 6: {
            const auto [c, r] = cell();
            Form.Game.FlipPieceHoriz(c, r);
            return "fliph";
        }
        case 7: {
            const auto [c, r] = cell();
            Form.Game.FlipPieceVert(c, r);
            return "flipv";
        }
        case 8:
        case 9:
        case 10:
            Undoing = Random() % 2 == 0;
            Run = int(Random() % 3);
            if ((Undoing ? Form.UndoMenu : Form.RedoMenu)->isEnabled()) {
                (Undoing ? Form.UndoMenu : Form.RedoMenu)->trigger();
                return Undoing ? "undo" : "redo";
            }
            break;
        case 11:
        case 12: {
            const auto [c, r] = cell();
            Form.PuzzlePictureImageMouseDown(TMouseButton::mbRight, {}, c * Form.PieceWidth + Form.PieceWidth / 2,
                                             r * Form.PieceHeight + Form.PieceHeight / 2);
            return "mark";
        }
        case 13:
        case 14:
            Form.AllowFlipCheckBox->click();
            return "allowflip";
        case 15:
        case 16:
            Form.LightGridCheckBox->click();
            return "lightgrid";
        case 17:
        case 18:
            Form.SaveGameTo(Game);
            return "save";
        case 19:
            return "";  // a pause to think
        default:
            break;
        }
        const auto from = cell();
        auto to = cell();
        for (int attempt = 0; attempt < 8 && to == from; ++attempt)
            to = cell();
        Form.Game.SetDragCell(from.first, from.second);
        Form.Game.DropPieceOn(to.first, to.second);
        return "move";
    }
    // Between two changes: as far apart as a player's moves lie (the resume keeper writes a
    // burst closer than its delay once), with time for the write.
    int Pause() { return 150 + int(Random() % 350); }
    int Thinking() { return 1500 + int(Random() % 1500); }

private:
    TMosavelForm& Form;
    std::mt19937 Random;
    std::string Game;
    bool Undoing = false;
    int Run = 0;
};

void PrintClock(const TMosavelForm& form)
{
    Print("clock " + std::to_string(form.Game.PlayedMilliseconds()));
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const std::string folder = std::string(argv[2]) + "/";
    QApplication application(argc, argv);
    InstallPlatformFileReplacement();
    TProbeUser user;
    SetGameFilesDirectory(folder);
    const std::string game = folder + "Game.mvg";
    std::unique_ptr<TStoppingReplacement> stopping;
    bool settle = false;
    for (int k = 5; k < argc; ++k) {
        const std::string option = argv[k];
        if (option == "settle")
            settle = true;
        if (option == "stop" && k + 3 < argc) {
            settle = true;  // so that the file before the stopped write is known
            const std::string file = argv[k + 3];
            stopping = std::make_unique<TStoppingReplacement>(
                *InstalledFileReplacement(), file == "save" ? game : folder + ResumeFileName, std::atoi(argv[k + 1]),
                argv[k + 2]);
            InstallFileReplacement(stopping.get());
            k += 3;
        }
    }
    TMosavelForm form;
    form.BeforeRun();
    form.show();
    form.activateWindow();
    // The resumed game comes once its picture is decoded.
    while (form.LoadingPicture())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Wait(50);  // the window shown and active

    if (mode == "resume") {
        Print(std::string("resumed ") + (form.Game.Board().ResultedColumns > 0 ? StateText(form) : "none"));
        PrintClock(form);
        if (!QFile::exists(QString::fromStdString(game))) {
            Print("gamefile none");
        } else {
            TGameRecord record;
            TStoredTextList list(game);
            list.OnLoad = TStoredTextListEvent(&record, &TGameRecord::Read);
            Print(list.Load() ? "gamefile ok" : "gamefile failed");
        }
        Print("reports " + std::to_string(user.Reports));
        return 0;
    }
    if (mode != "play" || argc < 5)
        return 2;
    const uint32_t seed = uint32_t(std::strtoul(argv[4], nullptr, 10));
    SeedRandom(seed);  // the shuffles too
    form.LoadGameFromPicture(argv[3]);
    form.RandomizeMenu->trigger();
    Print("state shuffle " + StateText(form));
    TPlayer player(form, seed, game);
    for (;;) {
        const std::string kind = player.Turn();
        if (kind.empty()) {
            QElapsedTimer thinking;
            thinking.start();
            const int length = player.Thinking();
            Print("think " + std::to_string(length));
            while (thinking.elapsed() < length) {
                Wait(50);
                PrintClock(form);
            }
            continue;
        }
        Print("state " + kind + " " + StateText(form));
        PrintClock(form);
        if (settle) {
            // The write the change asked for, when the game makes it (its delay, then the writer).
            Wait(250);
            form.Resume->WaitForWrites();
            Print("settled");
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                settle = false;  // no one paces the play any more
        } else {
            Wait(player.Pause());
        }
    }
}
