// A picture load that fails, for any reason and from any of its commands, leaves the game on
// screen exactly as it was: every value, text and pixel, the undo history with what can be
// undone and redone.
#include "GameFileFixture.h"

#include "support/PictureMakers.h"
#include "ui/game/GameTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QUrl>

#include <functional>
#include <vector>

namespace GameFileTest {

namespace {
// Reload current picture reads the picture in the background; the window takes it, or
// reports its failure, once the worker is done.
void WaitForPictureLoad(const TMosavelForm& window)
{
    QDeadlineTimer deadline(30000);
    while (window.LoadingPicture() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(window.LoadingPicture());
}

// What the history holds and offers: its entries, where it stands, the undos counted, and
// the two commands as the menu shows them.
struct THistoryShown {
    std::vector<TBoardChange> Changes;
    std::vector<std::vector<TMapCell>> Maps;
    size_t Position = 0;
    int32_t UndoCount = 0;
    bool UndoEnabled = false;
    bool RedoEnabled = false;
    QString UndoCountText;
    bool operator==(const THistoryShown&) const = default;
};

THistoryShown HistoryShown(const TMosavelForm& window)
{
    THistoryShown shown;
    const TGameHistory& history = window.Game.History();
    for (const THistoryEntry& entry : history.Entries) {
        shown.Changes.push_back(entry.Change);
        shown.Maps.push_back(entry.MapBefore);
        shown.Maps.push_back(entry.MapAfter);
    }
    shown.Position = history.Position;
    shown.UndoCount = history.UndoCount;
    shown.UndoEnabled = window.UndoMenu->isEnabled();
    shown.RedoEnabled = window.RedoMenu->isEnabled();
    shown.UndoCountText = window.UndoCountLabel->text();
    return shown;
}
}  // namespace

TEST_F(GameFile, a_picture_that_fails_to_load_leaves_every_pixel_and_value_as_it_was)
{
    const std::string picture = WritePicture("Lake.png");
    QByteArray truncated = EncodedPicture(GradientPicture(400, 300), "png");
    truncated.truncate(truncated.size() / 2);
    ASSERT_TRUE(QDir(folder.path()).mkdir("Folder.png"));
    const struct {
        const char* name;
        std::string file;
    } pictures[] = {
        {"text named as a JPEG", WriteFile("Text.jpg", "This is not a picture.\n")},
        {"a PNG cut in half", WriteFile("Half.png", truncated)},
        {"a PNG claiming 100000 x 100000 pixels", WriteFile("Huge.png", PngClaimingSize(100000, 100000))},
        {"a missing file", Path("Missing.png")},
        {"a folder named as a picture", Path("Folder.png")},
    };
    const struct {
        const char* name;
        std::function<void(TMosavelForm&, const std::string&)> load;
    } commands[] = {
        {"the choice of Load picture", [](TMosavelForm& window, const std::string& file) { window.LoadGameFromPicture(file); }},
        {"Reload current picture",
         [](TMosavelForm& window, const std::string&) {
             window.ReloadCurrentPictureMenuClick();
             WaitForPictureLoad(window);
         }},
        {"a dropped file",
         [](TMosavelForm& window, const std::string& file) {
             window.DropFilesOnWindow({QString::fromStdString(file)});
             WaitForLoads(window);
         }},
    };
    for (const auto& broken : pictures)
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(broken.name) + " through " + command.name);
            dialogs.errors.clear();
            NewWindow();
            StartPlayedGame(picture);
            const TPieceMap played = form->Game.Board();
            form->UndoMenu->trigger();  // something to redo too
            WaitForLoads(*form);
            const THistoryShown history = HistoryShown(*form);
            ASSERT_TRUE(history.UndoEnabled && history.RedoEnabled);
            form->PositionLabel->setText("Column 2, row 3");
            form->PictureTitle = broken.file;  // what Reload loads; the rest must keep it too
            dialogs.boxes.clear();
            dialogs.errors.clear();
            const TShownGame before = Shown();
            dialogs.answers = {AnswerCancel};  // do not save the game on screen
            command.load(*form, broken.file);
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].text, SaveModifiedGameQuestion);
            EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to load game."});
            const TShownGame after = Shown();
            ExpectSameGame(before, after);
            EXPECT_EQ(after.LoadGameFileName, before.LoadGameFileName);
            EXPECT_EQ(after.SaveGameFileName, before.SaveGameFileName);
            EXPECT_TRUE(HistoryShown(*form) == history) << "the failed load changed the undo history";
            form->RedoMenu->trigger();
            WaitForLoads(*form);
            EXPECT_EQ(form->Game.Board().Map, played.Map) << "the change undone before the load cannot be redone";
        }
}

}  // namespace GameFileTest
