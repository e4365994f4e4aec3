// F1 in the game window, and the help window opening over its owner.
#include "GameWindowFixture.h"

#include "ui/help/HelpWindow.h"

#include <QAction>
#include <QTest>
#include <QTextBrowser>

using namespace GameWindowTest;

namespace {
// The window's centre goes on the owner's, then each coordinate is held inside the work area. For
// the third case x is 1500 + 200 - 260 = 1440, cut to 1920 - 520 = 1400, and y is 900 + 150 - 240
// = 810, cut to 1080 - 480 = 600. The size is never changed.
TEST(HelpPlace, the_help_window_opens_centred_over_its_owner_inside_the_work_area)
{
    const QRect work(0, 0, 1920, 1080);
    const struct {
        const char* name;
        QRect owner;
        QPoint expected;
    } cases[] = {
        {"centred", {100, 100, 1000, 800}, {340, 260}},
        {"pushed right from the left edge", {-400, 100, 600, 400}, {0, 60}},
        {"pushed up from the bottom", {1500, 900, 400, 300}, {1400, 600}},
        {"owner larger than the screen", {-100, -100, 3000, 2000}, {1140, 600}},
    };
    for (const auto& test : cases) {
        const QRect placed = PlaceOverOwner(test.owner, QSize(520, 480), work);
        EXPECT_EQ(placed.topLeft(), test.expected) << test.name;
        EXPECT_EQ(placed.size(), QSize(520, 480)) << test.name;
    }
}

class HelpKey : public GameWindow {
protected:
    // Runs even when an ASSERT ends the test early; deleting null does nothing if no window was
    // opened.
    void TearDown() override { delete OpenHelpWindow(); }
};

TEST_F(HelpKey, f1_opens_the_game_window_topic_over_the_game_window)
{
    SetApplicationHelpFile(QString(MOSAVEL_DATA_DIR) + "/Help.hlp");
    form->move(200, 150);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QAction* f1 = nullptr;
    // Found by its shortcut and triggered directly, so the test does not depend on keyboard focus.
    for (QAction* action : form->actions())
        if (action->shortcut() == QKeySequence(Qt::Key_F1))
            f1 = action;
    ASSERT_NE(f1, nullptr);
    f1->trigger();
    THelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Topic(), GameWindowHelpContext);
    EXPECT_TRUE(help->TopicBrowser->toPlainText().startsWith("Playing Mosavel"));
    QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 5000);
    // The limit of 10 is the horizontal and vertical offsets added together.
    const QPoint ownerCentre = form->frameGeometry().center();
    // Centred up to the frame the window gets on its first show.
    EXPECT_LE((help->frameGeometry().center() - ownerCentre).manhattanLength(), 10);
    SetApplicationHelpFile({});
}
}  // namespace
