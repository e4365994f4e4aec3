// The lock that keeps copies of the game out of each other's read, merge and write of a file:
// made when missing, held against any other open of it until let go, never through a link.
#include "platform/FileLock.h"

#include "TestHome.h"
#include "core/error/SystemError.h"
#include "core/store/FileLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileLock, held_against_another_taker_until_let_go)
{
    InstallPlatformFileLock();
    IFileLock* lock = InstalledFileLock();
    ASSERT_NE(lock, nullptr);
    const std::string path = TestHome::MakeFolder("file-lock") + "/.results.lock";
    IFileLock::TOutcome first = lock->Lock(path, 0);
    ASSERT_TRUE(first.Lock);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    IFileLock::TOutcome second = lock->Lock(path, 50);
    EXPECT_FALSE(second.Lock);
    EXPECT_EQ(second.Code, SystemCode::SharingViolation);
    first.Lock.reset();
    second = lock->Lock(path, 50);
    EXPECT_TRUE(second.Lock);
    EXPECT_EQ(access(path.c_str(), F_OK), 0) << "the lock file stays for the next taker";
}

TEST(FileLock, a_link_planted_at_the_name_is_not_followed)
{
    InstallPlatformFileLock();
    const std::string folder = TestHome::MakeFolder("file-lock-link");
    ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), (folder + "/.results.lock").c_str()), 0);
    const IFileLock::TOutcome outcome = InstalledFileLock()->Lock(folder + "/.results.lock", 0);
    EXPECT_FALSE(outcome.Lock);
    EXPECT_NE(outcome.Code, 0);
    EXPECT_NE(access((folder + "/elsewhere").c_str(), F_OK), 0) << "made through the link";
}
