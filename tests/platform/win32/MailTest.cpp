// The version test of the mail buttons, as the system itself answers it.
#include "platform/Mail.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(WindowsVersion, five_or_later_is_what_the_system_says_its_major_version_is)
{
    const DWORD version = GetVersion();
    EXPECT_EQ(IsWindowsVersion5OrLater(), LOBYTE(LOWORD(version)) >= 5);
    EXPECT_EQ(GetLastError(), 0u) << "the call was judged by the last error, set to 0 before it";
}
