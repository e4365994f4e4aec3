// The lock that keeps copies of the game out of each other's read, merge and write of a file,
// in a folder named outside any code page.
#include "platform/FileLock.h"

#include "WindowsTestSupport.h"
#include "core/store/FileLock.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace WindowsTest;

TEST(FileLock, held_against_another_taker_until_let_go)
{
    InstallPlatformFileLock();
    IFileLock* lock = InstalledFileLock();
    ASSERT_NE(lock, nullptr);
    const std::string path = MakeFolder("file-lock-\xd0\x96") + "\\.results.lock";
    IFileLock::TOutcome first = lock->Lock(path, 0);
    ASSERT_TRUE(first.Lock);
    EXPECT_NE(Attributes(path), INVALID_FILE_ATTRIBUTES);

    IFileLock::TOutcome second = lock->Lock(path, 50);
    EXPECT_FALSE(second.Lock);
    EXPECT_EQ(second.Code, static_cast<int32_t>(ERROR_SHARING_VIOLATION));
    first.Lock.reset();
    second = lock->Lock(path, 50);
    EXPECT_TRUE(second.Lock);
}
