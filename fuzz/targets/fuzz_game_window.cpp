// Game files of arbitrary bytes loaded by the game window itself, as Load last game does:
// the list reads the file into a record, the picture is decoded, and only then the board
// takes the game and is drawn. A load either succeeds with every value within its limits, or is reported with a
// designed description and leaves the previous game as it was. A loaded game is then saved
// as the game saves and loaded again: the same game. In the input the text "@picture"
// stands for the path of a real picture, so that loads can get past the picture.
#include "core/error/Err.h"
#include "core/game/GameHistory.h"
#include "support/FuzzFolder.h"
#include "support/OffscreenApplication.h"
#include "support/FuzzUser.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"
#include "ui/picture/PictureFile.h"

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
QApplication* Application = nullptr;
TMosavelForm* Form = nullptr;
FuzzUser* User = nullptr;
std::string PicturePath;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s (%s / %s)\n", what, Err.Description.c_str(), Err.Parameter1.c_str());
        std::abort();
    }
}

bool IsDesignedReason(const std::string& description)
{
    for (const char* designed :
         {"There is no such file", "There is no such file.", "The file holds no game.", "The picture is too small for the pieces of the game.",
          "The name cannot be stored in the game's files.",
          PictureFailure::NotFound, PictureFailure::CannotOpen, PictureFailure::Empty, PictureFailure::Truncated,
          PictureFailure::UnknownFormat, PictureFailure::TooLarge, PictureFailure::CannotDecode})
        if (description == designed)
            return true;
    return false;
}

// What a game file sets, and what a save would write back.
struct TGameShown {
    TPieceMap Board;
    std::string PictureTitle;

    bool operator==(const TGameShown& other) const
    {
        const TPieceMap& a = Board;
        const TPieceMap& b = other.Board;
        if (PictureTitle != other.PictureTitle || a.ColumnsCount != b.ColumnsCount || a.RowsCount != b.RowsCount ||
            a.ResultedColumns != b.ResultedColumns || a.ResultedRows != b.ResultedRows ||
            a.MovesCount != b.MovesCount || a.WrongMoves != b.WrongMoves)
            return false;
        for (int32_t c = 0; c < a.ResultedColumns; ++c)
            for (int32_t r = 0; r < a.ResultedRows; ++r) {
                const TMapCell& x = a.Map[c][r];
                const TMapCell& y = b.Map[c][r];
                if (x.PieceColumn != y.PieceColumn || x.PieceRow != y.PieceRow || x.FlipHoriz != y.FlipHoriz ||
                    x.FlipVert != y.FlipVert)
                    return false;
            }
        return true;
    }
};

TGameShown Shown()
{
    return {Form->Game.Board(), Form->PictureTitle};
}

bool WithinLimits(const TPieceMap& board)
{
    if (board.ColumnsCount < 5 || board.ColumnsCount > 30 || board.RowsCount < 5 || board.RowsCount > 30 ||
        board.ResultedColumns < 1 || board.ResultedColumns > 30 || board.ResultedRows < 1 ||
        board.ResultedRows > 30 || board.MovesCount < 0 || board.WrongMoves < 0)
        return false;
    for (int32_t c = 0; c < board.ResultedColumns; ++c)
        for (int32_t r = 0; r < board.ResultedRows; ++r)
            if (board.Map[c][r].PieceColumn < 0 || board.Map[c][r].PieceColumn >= board.ResultedColumns ||
                board.Map[c][r].PieceRow < 0 || board.Map[c][r].PieceRow >= board.ResultedRows)
                return false;
    return true;
}

// Loads through Load last game; true when no report came.
bool LoadThroughLastGame(const std::string& path)
{
    User->Clear();
    Err.Reset();
    Form->LastGameTitle = path;
    Form->LoadLastGameMenuClick();
    // The picture is decoded in the background; the game comes with it.
    while (Form->LoadingPicture())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return User->descriptions.empty();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Application = NewOffscreenApplication(argc, argv);
    // Every report that may reach the player from a load or a save of a game.
    User = new FuzzUser({"Invalid limits.", "Invalid length.", "Failed to load file.", "Failed to load last game.",
                         "Failed to save file.", GameHistoryText::CannotReadHistory});
    SetGameFilesDirectory(FuzzFolder() + "/");
    Form = new TMosavelForm;
    Form->ArrangeControlsIn(QRect(0, 0, 1024, 768));
    PicturePath = FuzzFolder() + "/Lake.png";
    // Small, so that a load spends its time on the game file rather than on decoding.
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 160, y * 255 / 120, (x / 10 + y / 10) % 2 * 255));
    if (!picture.save(QString::fromStdString(PicturePath))) {
        std::fprintf(stderr, "cannot write the picture\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find("@picture"); at != std::string::npos; at = text.find("@picture", at + 1))
        text.replace(at, 8, PicturePath);
    const std::string path = WriteFuzzFile("game.mvg", text.data(), text.size());

    const TGameShown before = Shown();
    LoadThroughLastGame(path);
    const bool failed = !User->descriptions.empty() && (User->descriptions.back() == "Failed to load file." ||
                                                        User->descriptions.back() == "Failed to load last game.");
    if (failed) {
        Check(User->descriptions.back() == "Failed to load file." || IsDesignedReason(Err.Description),
              "an undesigned failure of a game load");
        Check(Shown() == before, "a failed load changed the game");
        return 0;
    }
    Check(WithinLimits(Form->Game.Board()), "a loaded value outside its limits");

    // Saved as the game saves, then loaded again: the same game, without a report.
    const TGameShown loaded = Shown();
    const std::string saved = FuzzFolder() + "/saved.mvg";
    User->Clear();
    Form->SaveGameTo(saved);
    Check(User->descriptions.empty(), "a save into a writable folder failed");
    Check(LoadThroughLastGame(saved), "a saved game failed to load again");
    Check(Shown() == loaded, "a saved game reads back different");
    return 0;
}
