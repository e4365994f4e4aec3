// A test program that skipped tests and failed none ends with the exit code that ctest reads
// as a skip (SKIP_RETURN_CODE), so that a test this system cannot run never reads "Passed".
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
constexpr int SkippedExitCode = 77;

class SkipExitCode : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        if (unit.failed_test_count() == 0 && unit.skipped_test_count() > 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(SkippedExitCode);
        }
    }
};

[[maybe_unused]] const bool Installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipExitCode);
    return true;
}();
}  // namespace
