// The playing time goes with the game: saved in a section of its own, resumed on load, and a
// file without it (an older game) starts at 0.
#include "GameWindowFixture.h"

#include "core/math/Random.h"

#include <QFile>
#include <QLabel>

using namespace GameWindowTest;

namespace {
class PlayTimeFile : public GameWindow {
protected:
    std::string SavedGameWithTime(int32_t milliseconds)
    {
        LoadGradient();
        SeedRandom(9);
        form->RandomizeMenuClick();
        int c1, r1, c2, r2;
        FindOutOfPlace(c1, r1, c2, r2);
        PressOnBoard(c1, r1);
        DropOnBoard(c2, r2);
        clock.Play(form->Game, milliseconds);  // played that long since the first move
        const std::string path = folder.filePath("timed.mvg").toStdString();
        form->SaveGameTo(path);
        return path;
    }

    QString Text(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
};

TEST_F(PlayTimeFile, a_saved_game_keeps_its_playing_time_and_resumes_it_on_load)
{
    const std::string path = SavedGameWithTime(75000);
    ASSERT_TRUE(dialogs.errors.empty());
    const QString text = Text(path);
    EXPECT_TRUE(text.contains("[MosavelPlayTime]\r\nPlayedMilliseconds=75000\r\n")) << text.toStdString();
    // The section of its own comes after the map, so a reader of the designed keys passes it by.
    EXPECT_GT(text.indexOf("[MosavelPlayTime]"), text.indexOf("[Map]"));

    form = std::make_unique<TMosavelForm>(nullptr, clock.Source());
    form->ArrangeControlsIn(QRect(0, 0, 1024, 768));
    form->LoadGameFrom(path);
    ASSERT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->Game.PlayedMilliseconds(), 75000);
    EXPECT_EQ(form->PlayTimeDisplay->PlayTimeLabel->text(), "Time 1:15");
    // It goes on from there with the next move.
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    PressOnBoard(c1, r1);
    DropOnBoard(c2, r2);
    EXPECT_TRUE(form->Game.Clock().Started());
    clock.Play(form->Game, 1000);
    EXPECT_EQ(form->Game.PlayedMilliseconds(), 76000);
}

TEST_F(PlayTimeFile, a_game_without_the_section_starts_its_time_at_zero)
{
    const std::string path = SavedGameWithTime(42000);
    QString text = Text(path);
    text.remove("[MosavelPlayTime]\r\nPlayedMilliseconds=42000\r\n");
    ASSERT_FALSE(text.contains("MosavelPlayTime"));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    ASSERT_GT(form->Game.PlayedMilliseconds(), 0);  // the window's own game had time of its own
    dialogs.answers = {MessageBoxResult::Cancel};     // not saved again
    form->LoadGameFrom(path);
    ASSERT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form->Game.PlayedMilliseconds(), 0);
    EXPECT_FALSE(form->Game.Clock().Started());
}

TEST_F(PlayTimeFile, a_shuffle_writes_no_time_section)
{
    LoadGradient();
    form->RandomizeMenuClick();
    const std::string path = folder.filePath("fresh.mvg").toStdString();
    form->SaveGameTo(path);
    EXPECT_FALSE(Text(path).contains("MosavelPlayTime"));
}
}  // namespace
