// The game window in a process of its own, for the tests that kill it with SIGKILL.
//   mosavel_resume_probe play <folder> <picture>
//       starts as the program does (options, layout, resume), loads the picture, shuffles
//       and then plays a change every 150 ms, as a player might: moves, flips, undos, redos,
//       and every fifth change a save of <folder>/Game.mvg. After each change it prints
//       "state <board>", after each save "saved", and goes on until it is killed.
//   mosavel_resume_probe resume <folder>
//       starts as the program does and prints "resumed <board>" (or "resumed none"), then
//       "gamefile ok" / "gamefile failed" / "gamefile none" for <folder>/Game.mvg, and the
//       number of error reports as "reports <n>".
#include "core/error/UserDialogs.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "platform/FileReplacement.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <string>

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

std::string BoardText(const TPieceMap& board)
{
    std::string text = std::to_string(board.MovesCount) + "/" + std::to_string(board.WrongMoves) + "/";
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c) {
            const TMapCell& cell = board.Map[c][r];
            text += char('A' + cell.PieceColumn);
            text += char('A' + cell.PieceRow);
            text += char('0' + (cell.FlipHoriz ? 1 : 0) + (cell.FlipVert ? 2 : 0));
        }
    return text;
}

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// One change of a player: mostly moves, now and then a flip, an undo or a redo.
void PlayOneChange(TMosavelForm& form, int turn)
{
    const TPieceMap& board = form.Game.Board();
    if (turn % 7 == 3 && form.UndoMenu->isEnabled()) {
        form.UndoMenu->trigger();
        return;
    }
    if (turn % 7 == 4 && form.RedoMenu->isEnabled()) {
        form.RedoMenu->trigger();
        return;
    }
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < board.ResultedRows; ++r)
        for (int c = 0; c < board.ResultedColumns; ++c)
            if (!board.IsPieceInPlace(c, r))
                cells.emplace_back(c, r);
    if (cells.size() < 2) {
        form.RandomizeMenu->trigger();
        return;
    }
    const auto& from = cells[size_t(turn) % cells.size()];
    const auto& to = cells[size_t(turn * 5 + 1) % cells.size()];
    if (turn % 7 == 5 || from == to) {
        form.Game.FlipPieceHoriz(from.first, from.second);
        return;
    }
    form.Game.SetDragCell(from.first, from.second);
    form.Game.DropPieceOn(to.first, to.second);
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
    TMosavelForm form;
    form.BeforeRun();
    // The resumed game comes once its picture is decoded.
    while (form.LoadingPicture())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::string game = folder + "Game.mvg";

    if (mode == "resume") {
        Print(std::string("resumed ") + (form.Game.Board().ResultedColumns > 0 ? BoardText(form.Game.Board()) : "none"));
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
    if (mode != "play" || argc < 4)
        return 2;
    form.LoadGameFromPicture(argv[3]);
    form.RandomizeMenu->trigger();
    Print("state " + BoardText(form.Game.Board()));
    int turn = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        ++turn;
        PlayOneChange(form, turn);
        Print("state " + BoardText(form.Game.Board()));
        if (turn % 5 == 0) {
            form.SaveGameTo(game);
            Print("saved");
        }
    });
    player.start(150);
    return application.exec();
}
