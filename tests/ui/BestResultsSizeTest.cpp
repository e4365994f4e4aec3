// The best results window opens at the size its columns need, within the screen, and keeps
// the size the player gives it, between runs too (with the help window's place).
#include "GameFileFixture.h"

#include "core/results/BestResults.h"
#include "ui/help/HelpWindow.h"
#include "ui/results/BestResultsKeeper.h"
#include "ui/results/BestResultsWindow.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace GameFileTest {
namespace {
// Results whose texts are as wide as a player's get: a long picture name, hours of play.
TBestResults WideResults(const QTemporaryDir& folder)
{
    TBestResults results(folder.filePath("BestResults.ini").toStdString());
    const std::string hash(64, 'a');
    const std::string picture =
        folder.filePath("Holidays/Balloons over the harbour at dawn.jpg").toStdString();
    results.Record({hash, 30, 30, true}, picture, {36000000 + 59 * 60000, 12345, 6789, 321, 45678.5});
    results.Record({std::string(64, 'b'), 5, 5, false}, folder.filePath("Sunset.jpg").toStdString(),
                   {61000, 1, 0, 0, 45679.25});
    // A player's list: ten rows and more, which the screen still has room for.
    for (char key = 'c'; key < 'm'; ++key)
        results.Record({std::string(64, key), 7, 7, key % 2 == 0}, folder.filePath("Tiles.jpg").toStdString(),
                       {3600000 + key * 1000, 100 + key, key, 2, 45679.5});
    return results;
}

// The widest text of a column, its heading included, as the table would draw it whole.
int WidestOf(const QTableWidget* table, int column)
{
    int widest = table->horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < table->rowCount(); ++row)
        widest = std::max(widest, table->sizeHintForIndex(table->model()->index(row, column)).width());
    return widest;
}

TEST(BestResultsWindow, opens_at_the_width_of_its_columns_within_the_screen)
{
    QTemporaryDir folder;
    TBestResults results = WideResults(folder);
    TBestResultsWindow window(nullptr);
    window.ShowResults(results);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    QTableWidget* table = window.Table;
    // Every column but the picture's shows its texts whole; the picture's too where the screen
    // has room for it (its full path is the tooltip).
    for (int column = 1; column < table->columnCount(); ++column)
        EXPECT_GE(table->columnWidth(column), WidestOf(table, column))
            << table->horizontalHeaderItem(column)->text().toStdString();
    // The columns all show, without a scroll bar, unless the window takes the screen's width.
    const bool screenWide = window.frameGeometry().width() >= room.width() - 50;
    if (!screenWide) {
        EXPECT_GE(table->columnWidth(0), WidestOf(table, 0)) << "a picture's name is cut";
        EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
        QTRY_VERIFY_WITH_TIMEOUT(!table->horizontalScrollBar()->isVisible(), 2000);
    }
    EXPECT_TRUE(room.contains(window.frameGeometry())) << "beyond the screen";
    // On a full HD screen and at scale 2 on 2560 x 1440 (1280 x 720) every column shows whole.
    if (room.width() >= 1280) {
        EXPECT_FALSE(screenWide) << "the columns need more than the screen";
    }
}

class BestResultsWindowPlaces : public GameFile {
protected:
    void TearDown() override
    {
        delete OpenHelpWindow();
        SetHelpWindowPlace({});
    }
};

TEST_F(BestResultsWindowPlaces, the_players_sizes_and_places_come_back_with_the_next_start)
{
    form->BeforeRun();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->BestResultsMenuClick();
    TBestResultsWindow* window = form->BestResults->Window;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize sized = window->size() + QSize(37, 23);
    window->resize(sized);  // as the player drags its edge
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), sized, 5000);
    window->hide();
    form->BestResultsMenuClick();  // B again: the player's size, not the columns'
    EXPECT_EQ(window->size(), sized);
    const QRect help(QPoint(40, 50), QSize(410, 330));
    SetHelpWindowPlace(help);
    form->FormCloseQuery();
    ASSERT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ReadFile(programDirectory + "Mosavel.ini").contains("[MosavelWindows]\r\n"));

    SetHelpWindowPlace({});
    NewWindow();
    form->BeforeRun();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(HelpWindowPlace(), help);
    form->BestResultsMenuClick();
    ASSERT_NE(form->BestResults->Window, nullptr);
    EXPECT_EQ(form->BestResults->Window->size(), sized);
    EXPECT_TRUE(dialogs.errors.empty());
}
}  // namespace
}  // namespace GameFileTest
