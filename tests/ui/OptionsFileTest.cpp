// The options file beside the program: read at start, written at close.
#include "GameFileFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

namespace GameFileTest {
namespace {

// Fixture for the settings tests. Both paths are derived from programDirectory on each call, so
// they name the place the program itself uses. A test that wants its own settings calls
// WriteOptions before BeforeRun, because the start is when they are read.
class OptionsFile : public GameFile {
protected:
    std::string OptionsPath() const { return programDirectory + "Mosavel.ini"; }
    std::string GamesPattern() const { return programDirectory + "MosavelGames/*.mvg"; }
    // Returns void because ASSERT_TRUE needs it. A failed open ends only this helper, and the
    // calling test goes on after recording the failure.
    void WriteOptions(const QByteArray& text)
    {
        QFile file(QString::fromStdString(OptionsPath()));
        // Truncate makes each call replace the former text, so one test can write several files in
        // turn. Without the Text flag, \r\n reaches the disk unchanged on Windows too.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

// The whole expected file, compared byte for byte: key order, CRLF line ends, booleans in capitals
// and the blank line at the end all count. The defaults are the starting settings, so a test names
// only what differs from them.
QByteArray OptionsText(const std::string& picture, bool allowFlip, const std::string& lastGame, int columns = 7,
                       int rows = 7, bool lightGrid = false)
{
    return QString("[MosavelGame]\r\nColumnsCount=%1\r\nRowsCount=%2\r\nLightGrid=%3\r\nPictureTitle=%4\r\n"
                   "AllowFlip=%5\r\nLastGameTitle=%6\r\n\r\n")
        .arg(columns)
        .arg(rows)
        .arg(lightGrid ? "TRUE" : "FALSE")
        .arg(QString::fromStdString(picture))
        .arg(allowFlip ? "TRUE" : "FALSE")
        .arg(QString::fromStdString(lastGame))
        .toUtf8();
}

}  // namespace

TEST_F(OptionsFile, a_first_start_keeps_the_starting_settings_and_the_close_writes_them)
{
    // No options file has been written here, and its absence must not be reported as an error.
    form->BeforeRun();
    WaitForLoads(*form);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(QDir(QString::fromStdString(programDirectory + "MosavelGames")).exists());
    EXPECT_EQ(GetGamesFolder(), programDirectory + "MosavelGames/");
    EXPECT_EQ(form->Game.Board().ColumnsCount, 7);
    EXPECT_EQ(form->Game.Board().RowsCount, 7);
    EXPECT_FALSE(form->LightGridCheckBox->isChecked());
    EXPECT_FALSE(form->AllowFlipCheckBox->isChecked());
    // With no last game known, the title is the search pattern for game files, and both dialogs
    // offer that same text.
    EXPECT_EQ(form->LastGameTitle, GamesPattern());
    EXPECT_EQ(form->LoadGameDialog->FileName, GamesPattern());
    EXPECT_EQ(form->SaveGameDialog->FileName, GamesPattern());

    form->FormCloseQuery();
    EXPECT_TRUE(dialogs.boxes.empty());
    // The picture title is taken from the form, as this test does not fix its starting value.
    EXPECT_EQ(ReadFile(OptionsPath()), OptionsText(form->PictureTitle, false, GamesPattern()));
}

TEST_F(OptionsFile, the_settings_read_at_start_are_written_back_at_close)
{
    // Each value differs from its starting one (7, 7, FALSE, FALSE, the pattern), so a setting
    // that was not read would show. Columns 12 and rows 9 differ from each other too, which would
    // reveal a swap.
    const QByteArray options = OptionsText("/pictures/Lake.png", true, "/games/Last.mvg", 12, 9, true);
    WriteOptions(options);
    form->BeforeRun();
    WaitForLoads(*form);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->Game.Board().ColumnsCount, 12);
    EXPECT_EQ(form->Game.Board().RowsCount, 9);
    EXPECT_EQ(form->ColumnsCountComboBox->currentText(), "12");
    EXPECT_EQ(form->RowsCountComboBox->currentText(), "9");
    EXPECT_TRUE(form->LightGridCheckBox->isChecked());
    EXPECT_TRUE(form->AllowFlipCheckBox->isChecked());
    EXPECT_EQ(form->PictureTitle, "/pictures/Lake.png");
    EXPECT_EQ(form->LastGameTitle, "/games/Last.mvg");
    EXPECT_EQ(form->LoadGameDialog->FileName, "/games/Last.mvg");
    EXPECT_EQ(form->SaveGameDialog->FileName, "/games/Last.mvg");

    form->FormCloseQuery();
    // Equal bytes mean that reading and writing lose nothing and keep the layout.
    EXPECT_EQ(ReadFile(OptionsPath()), options);
}

TEST_F(OptionsFile, values_outside_their_limits_keep_the_starting_values)
{
    // The limit counts characters: a path of the longest length in two-byte letters is taken.
    const std::string tooLong(4096, 'g');
    // 4095 letters of two bytes make 8190 bytes, so a limit counted in bytes would refuse this
    // path.
    std::string longestCyrillic;
    for (int i = 0; i < 4095; ++i)
        longestCyrillic += "\xD0\x96";
    // Each case writes a single key, which leaves the other settings at their starting values.
    struct Case {
        const char* name;
        QByteArray line;
        std::vector<std::string> reports;
        int columns;
        const char* pictureTitle;  // null: the starting pictures folder pattern
        bool lastGameIsPattern;
        bool lightGrid;
    } cases[] = {
        {"ColumnsCount 3", "ColumnsCount=3", {"Invalid limits."}, 7, nullptr, true, false},
        {"ColumnsCount 31", "ColumnsCount=31", {"Invalid limits."}, 7, nullptr, true, false},
        {"ColumnsCount not a number", "ColumnsCount=seven", {}, 7, nullptr, true, false},
        {"an empty LastGameTitle", "LastGameTitle=", {}, 7, nullptr, true, false},
        {"a LastGameTitle of 4096 characters", "LastGameTitle=" + QByteArray::fromStdString(tooLong),
         {"Invalid length."}, 7, nullptr, true, false},
        {"a LastGameTitle of 4095 two-byte characters", "LastGameTitle=" + QByteArray::fromStdString(longestCyrillic),
         {}, 7, nullptr, false, false},
        {"an empty PictureTitle", "PictureTitle=", {}, 7, "", true, false},
        {"LightGrid in lower case", "LightGrid=true", {}, 7, nullptr, true, false},
        {"LightGrid TRUE", "LightGrid=TRUE", {}, 7, nullptr, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh window for each case, so that no setting read in the case before carries over.
        NewWindow();
        dialogs.errors.clear();
        // Taken before BeforeRun reads the file, and used where a case expects the picture title
        // to stay unchanged.
        const std::string startingPicture = form->PictureTitle;
        WriteOptions("[MosavelGame]\r\n" + test.line + "\r\n");
        form->BeforeRun();
        WaitForLoads(*form);
        EXPECT_EQ(dialogs.ErrorDescriptions(), test.reports);
        EXPECT_EQ(form->Game.Board().ColumnsCount, test.columns);
        EXPECT_EQ(form->ColumnsCountComboBox->currentText(), QString::number(test.columns));
        // An empty string is not null: an empty PictureTitle is taken as it is, while an empty
        // LastGameTitle gives way to the pattern.
        EXPECT_EQ(form->PictureTitle, test.pictureTitle ? test.pictureTitle : startingPicture);
        EXPECT_EQ(form->LastGameTitle == GamesPattern(), test.lastGameIsPattern);
        EXPECT_EQ(form->LoadGameDialog->FileName, form->LastGameTitle);
        EXPECT_EQ(form->LightGridCheckBox->isChecked(), test.lightGrid);
    }
}

TEST_F(OptionsFile, the_game_keeps_the_counts_its_board_was_built_with_and_the_options_the_chosen_ones)
{
    form->BeforeRun();
    WaitForLoads(*form);
    form->ArrangeControlsIn(StandardWorkArea);
    StartGame(WritePicture("Lake.png"));
    // The board has 4 resulting rows for a chosen count of 7. As the numbers differ, RowsCount=7
    // in the game file below must be the chosen count and not the resulting one.
    ASSERT_EQ(form->Game.Board().ResultedRows, 4);
    // Changed only after the game was started, so the running board still belongs to 7 x 7.
    form->ColumnsCountComboBox->setCurrentText("10");
    form->RowsCountComboBox->setCurrentText("10");
    const std::string game = Path("Lake.mvg");
    form->SaveGameTo(game);
    const QByteArray written = ReadFile(game);
    EXPECT_TRUE(written.startsWith("[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\n")) << written.left(60).toStdString();

    form->FormCloseQuery();
    // The options take 10 x 10 from the boxes, and the file just saved has become the last game.
    EXPECT_EQ(ReadFile(OptionsPath()), OptionsText(form->PictureTitle, false, game, 10, 10));
}

TEST_F(OptionsFile, an_options_file_that_cannot_be_read_is_reported_and_start_goes_on)
{
    // A folder under the options file's name exists but cannot be opened as a file, whatever
    // rights the user running the test has.
    QDir().mkdir(QString::fromStdString(OptionsPath()));
    form->BeforeRun();
    WaitForLoads(*form);
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to load file."});
    EXPECT_EQ(form->Game.Board().ColumnsCount, 7);
    EXPECT_EQ(form->LastGameTitle, GamesPattern());
}

}  // namespace GameFileTest
