// F1 in the game window, and the help window: beside its owner where there is room, where the
// player left it when it opens again, closed by Escape.
#include "GameWindowFixture.h"

#include "ui/help/HelpWindow.h"

#include <QAction>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

using namespace GameWindowTest;

namespace {
TEST(HelpPlace, the_help_window_opens_beside_its_owner_where_there_is_room)
{
    // The second owner leaves 1920 - 1800 = 120 on its right, too little for 520, so the help goes
    // to 700 - 520 = 180. The third leaves 200 on the left and 320 on the right, and the wider
    // side gives 1920 - 520 = 1400. The fifth would end at 900 + 480 = 1380, so it moves up to
    // 1080 - 480 = 600.
    const QRect work(0, 0, 1920, 1080);
    const struct {
        const char* name;
        QRect owner;
        QRect expected;
    } cases[] = {
        {"room on the right", {100, 100, 1000, 800}, {1100, 100, 520, 480}},
        {"room on the left only", {700, 50, 1100, 700}, {180, 50, 520, 480}},
        {"no room: against the edge with more room, right", {200, 0, 1400, 1080}, {1400, 0, 520, 480}},
        {"no room: against the edge with more room, left", {320, 0, 1400, 1080}, {0, 0, 520, 480}},
        {"owner below the bottom edge", {100, 900, 600, 400}, {700, 600, 520, 480}},
        {"taller than the work area", {100, 0, 600, 800}, {700, 0, 520, 1080}},
    };
    for (const auto& test : cases) {
        // Only the last case expects a height above 1000, so it alone asks for 2000 and must be
        // cut to the 1080 of the work area.
        const QSize size = test.expected.height() > 1000 ? QSize(520, 2000) : QSize(520, 480);
        EXPECT_EQ(PlaceBesideOwner(test.owner, size, work), test.expected) << test.name;
    }
    // As tall as the game beside it, within the work area; never smaller than designed.
    EXPECT_EQ(HelpWindowSizeFor({0, 0, 1000, 900}, work), QSize(520, 900));
    EXPECT_EQ(HelpWindowSizeFor({0, 0, 1000, 300}, work), QSize(520, 480));
    EXPECT_EQ(HelpWindowSizeFor({0, 0, 1000, 1500}, work), QSize(520, 1080));
}

class HelpKey : public GameWindow {
protected:
    // The remembered place is kept outside the window, so one left by an earlier test would decide
    // where the help opens here.
    HelpKey() { SetHelpWindowPlace({}); }
    void TearDown() override
    {
        delete OpenHelpWindow();
        SetHelpWindowPlace({});
        SetApplicationHelpFile({});
    }

    // Triggers the action that holds the F1 shortcut instead of sending a key, so the result does
    // not depend on which window has the focus. It returns a value, which rules out ASSERT macros,
    // hence the check for null before the trigger.
    THelpWindow* PressF1()
    {
        QAction* f1 = nullptr;
        for (QAction* action : form->actions())
            if (action->shortcut() == QKeySequence(Qt::Key_F1))
                f1 = action;
        EXPECT_NE(f1, nullptr);
        if (f1)
            f1->trigger();
        return OpenHelpWindow();
    }
};

TEST_F(HelpKey, f1_opens_the_game_window_topic_beside_the_game_window)
{
    SetApplicationHelpFile(QString(MOSAVEL_DATA_DIR) + "/Help.hlp");
    const QRect work = form->screen()->availableGeometry();
    form->move(work.topLeft());
    // Half the width at the left edge leaves the other half free: 960 of 1920, enough for a help
    // window 520 wide.
    form->resize(work.width() / 2, work.height() * 3 / 4);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    THelpWindow* help = PressF1();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Topic(), GameWindowHelpContext);
    EXPECT_TRUE(help->TopicBrowser->toPlainText().startsWith("Playing Mosavel"));
    QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 5000);
    const QRect expected = PlaceBesideOwner(form->frameGeometry(), HelpWindowSizeFor(form->frameGeometry(), work), work);
    // Up to the frame the window gets on its first show.
    EXPECT_LE((help->frameGeometry().topLeft() - expected.topLeft()).manhattanLength(), 10);
    // Where the screen has room (the runs on a 1920 x 1080 screen), the two lie side by side.
    if (work.right() - form->frameGeometry().right() >= help->frameGeometry().width()) {
        EXPECT_FALSE(help->frameGeometry().intersects(form->frameGeometry())) << "over the game window";
    }
}

TEST_F(HelpKey, escape_closes_the_help_and_it_opens_again_where_the_player_left_it)
{
    SetApplicationHelpFile(QString(MOSAVEL_DATA_DIR) + "/Help.hlp");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    THelpWindow* help = PressF1();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    const QRect work = help->screen()->availableGeometry();
    // Smaller than the designed 520 x 480, so a window placed anew instead of restored would fail
    // the size check below.
    const QRect left(work.topLeft() + QPoint(20, 30), QSize(300, 260));
    help->move(left.topLeft());
    help->resize(left.size());
    QTRY_COMPARE_WITH_TIMEOUT(help->size(), left.size(), 5000);
    help->activateWindow();
    QTest::keyClick(help->TopicBrowser, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible()) << "Escape leaves the help open";
    // For a window, pos() counts the frame and size() does not; the remembered place mixes the two
    // in the same way.
    EXPECT_EQ(HelpWindowPlace(), QRect(help->pos(), help->size()));
    // Closing only hides the window: F1 must bring back the same object.
    ASSERT_EQ(PressF1(), help);
    QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 5000);
    EXPECT_EQ(help->size(), left.size());
    EXPECT_LE((help->pos() - left.topLeft()).manhattanLength(), 10);
}
}  // namespace
