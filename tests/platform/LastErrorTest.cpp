/*
 * Checks how errno values translate into the program's system error codes, and how the two error
 * queries judge them.
 */
#include "platform/LastError.h"

#include "core/error/SystemError.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(LastError, errno_values_map_to_the_codes_the_error_tests_know)
{
    // Several values may share a code: EACCES, EPERM and EROFS all become 5.
    const struct {
        int errorNumber;
        int32_t code;
    } cases[] = {
        {0, 0}, {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EROFS, 5},
        {ENOMEM, 8}, {EEXIST, 183}, {ENOSPC, 112}, {ENOTEMPTY, 145},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemCodeFromErrno(c.errorNumber), c.code) << "errno " << c.errorNumber;
}

TEST(LastError, existing_file_is_no_failure_for_the_except_existing_test)
{
    errno = EEXIST;
    SetLastErrorFromErrno();
    EXPECT_TRUE(IsSystemError());
    EXPECT_FALSE(IsSystemErrorExceptExisting());
    // An errno of zero clears the error recorded before.
    errno = 0;
    SetLastErrorFromErrno();
    EXPECT_FALSE(IsSystemError());
}
