// Saving a game through the game window onto a file system that refuses the write: read-only,
// or full. The player is told "Failed to save file.", the previous game file stays whole, and
// the game stays modified, so that closing the window still offers to save it. (The saving
// process killed at the write or around the rename is tested on the list the window saves
// through, in tests/core/StoreSaveFaultTest.cpp.)
#include "GameFileFixture.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>

namespace GameFileTest {
namespace {
class GameSaveFault : public GameFile {
protected:
    ~GameSaveFault() override
    {
        form.reset();
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }

    bool Mount(const char* source, const std::string& at, const char* type, unsigned long flags, const char* data)
    {
        if (mount(source, at.c_str(), type, flags, data) != 0)
            return false;
        if ((flags & MS_REMOUNT) == 0)
            mounts.push_back(at);
        return true;
    }

    // A played game saved to the path, then one more move, so that the game on screen differs
    // from the file and is modified.
    QByteArray SavePlayedGame(const std::string& path)
    {
        StartPlayedGame(WritePicture("Lake.png"));
        form->SaveGameTo(path);
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_FALSE(form->Game.Board().Modified);
        form->Game.SetDragCell(2, 2);
        form->Game.DropPieceOn(3, 3);
        EXPECT_TRUE(form->Game.Board().Modified);
        return ReadFile(path);
    }

    void ExpectFailedSaveKeeps(const std::string& path, const QByteArray& previous)
    {
        const std::string lastGame = form->LastGameTitle;
        dialogs.errors.clear();
        form->SaveGameTo(path);
        EXPECT_EQ(dialogs.ErrorDescriptions(), std::vector<std::string>{"Failed to save file."});
        EXPECT_EQ(ReadFile(path), previous);
        EXPECT_TRUE(form->Game.Board().Modified);
        EXPECT_EQ(form->LastGameTitle, lastGame);
    }

    std::vector<std::string> mounts;
};
}  // namespace

TEST_F(GameSaveFault, read_only_file_system_keeps_the_previous_game_and_the_game_modified)
{
    const std::string games = Path("games");
    const std::string readOnly = Path("read-only");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(games)) && QDir().mkpath(QString::fromStdString(readOnly)));
    const QByteArray previous = SavePlayedGame(games + "/Game.mvg");
    if (!Mount(games.c_str(), readOnly, nullptr, MS_BIND, nullptr) ||
        !Mount(nullptr, readOnly, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr))
        GTEST_SKIP() << "mounting a read-only view of the games folder needs root (" << std::strerror(errno) << ")";
    ExpectFailedSaveKeeps(readOnly + "/Game.mvg", previous);
}

TEST_F(GameSaveFault, full_file_system_keeps_the_previous_game_and_the_game_modified)
{
    const std::string small = Path("small");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(small)));
    if (!Mount("tmpfs", small, "tmpfs", 0, "size=64k,mode=0700"))
        GTEST_SKIP() << "mounting a small file system needs root (" << std::strerror(errno) << ")";
    const QByteArray previous = SavePlayedGame(small + "/Game.mvg");
    ASSERT_FALSE(previous.isEmpty());
    {
        std::ofstream filler(small + "/.filler", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), page.size()))
            ;
    }
    ExpectFailedSaveKeeps(small + "/Game.mvg", previous);

    // With room again, the same save goes through and the game is no longer modified.
    QFile::remove(QString::fromStdString(small + "/.filler"));
    dialogs.errors.clear();
    form->SaveGameTo(small + "/Game.mvg");
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_FALSE(form->Game.Board().Modified);
    EXPECT_NE(ReadFile(small + "/Game.mvg"), previous);
}
}  // namespace GameFileTest
