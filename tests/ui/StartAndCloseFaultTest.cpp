// Faults of the files around a game's start and end: a games folder that cannot be made, an
// options file that cannot be written at close. Neither stops the player.
#include "GameFileFixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace GameFileTest {

TEST_F(GameFile, a_games_folder_that_cannot_be_made_is_passed_over_and_a_save_there_is_reported)
{
    // A file where the folder should be: the folder cannot be made.
    WriteFile("program/MosavelGames", "not a folder");
    form->BeforeRun();
    WaitForLoads(*form);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(programDirectory + "MosavelGames")).isDir());

    StartPlayedGame(WritePicture("Lake.png"));
    dialogs.errors.clear();
    form->SaveGameTo(programDirectory + "MosavelGames/Lake.mvg");
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    EXPECT_TRUE(form->Game.Board().Modified);
    EXPECT_EQ(ReadFile(programDirectory + "MosavelGames"), "not a folder");
}

TEST_F(GameFile, an_options_file_that_cannot_be_written_at_close_is_reported_and_the_window_closes)
{
    form->BeforeRun();
    WaitForLoads(*form);
    // A folder where the options file should be: it cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(programDirectory + "Mosavel.ini")));
    dialogs.errors.clear();

    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
    EXPECT_TRUE(QFileInfo(QString::fromStdString(programDirectory + "Mosavel.ini")).isDir());
}

}  // namespace GameFileTest
