// The system's own message texts and its last-error value behind the game's error context.
#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Program.h"
#include "platform/win32/GameError.h"
#include "platform/win32/WideText.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {
// What FormatMessageW itself says, without its line end and full stop.
std::string SystemText(DWORD code)
{
    wchar_t buffer[1024] = {};
    // The system's texts may hold inserts such as %1. No arguments are given for them, so
    // FORMAT_MESSAGE_IGNORE_INSERTS has to leave them as they stand.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 1024, nullptr);
    std::string text = Utf8(buffer, length);
    // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative,
    // count as below 0x20 and be cut off.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || static_cast<unsigned char>(text.back()) < 0x20))
        text.pop_back();
    return text;
}

std::string ContextLine(const std::string& prefix)
{
    // Returns the rest of the line after the prefix, or nothing when the prefix is missing. If no
    // line end follows, find gives npos, the count stays huge and substr takes all that is left.
    const std::string text = Err.GetContextText();
    const auto start = text.find(prefix);
    if (start == std::string::npos)
        return {};
    return text.substr(start + prefix.size(), text.find("\r\n", start) - start - prefix.size());
}
}  // namespace

TEST(SystemMessages, context_text_carries_the_systems_own_message_for_the_code)
{
    const struct {
        DWORD code;
    } cases[] = {{ERROR_FILE_NOT_FOUND}, {ERROR_ACCESS_DENIED}, {ERROR_ALREADY_EXISTS}, {ERROR_SHARING_VIOLATION}};
    for (const auto& c : cases) {
        const std::string expected = SystemText(c.code);
        ASSERT_FALSE(expected.empty()) << "the system has a text for " << c.code;
        // IgnoreFailures takes the raised error, so the test goes on and can read the context that
        // Err still holds.
        IgnoreFailures("SystemMessagesTest", [&] { Raise("SystemMessagesTest", "Failed.", {}, {}, static_cast<int32_t>(c.code)); });
        EXPECT_EQ(ContextLine("* System error description: "), "\"" + expected + "\"") << c.code;
    }
}

TEST(SystemMessages, a_code_the_system_does_not_know_gets_the_generic_text)
{
    // Bit 29 (0x20000000) is reserved for codes that applications define, so the system has no
    // text for it. The number is printed in decimal, 536914893.
    IgnoreFailures("SystemMessagesTest", [&] { Raise("SystemMessagesTest", "Failed.", {}, {}, 0x2000ABCD); });
    EXPECT_EQ(ContextLine("* System error description: "), "\"System error " + std::to_string(0x2000ABCD) + "\"");
}

TEST(SystemMessages, the_game_value_takes_the_systems_after_a_failing_call)
{
    // Both values start at zero, so the error found below can only come from the failing call.
    ClearLastErrors();
    EXPECT_EQ(GameError::LastError(), 0);
    EXPECT_EQ(GetLastError(), 0u);

    // A failing system call inside the layer: the size of a handle that is none.
    EXPECT_EQ(GetHandleFileSize(-1), 0u);
    EXPECT_EQ(GameError::LastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(GameError::IsSystemError());

    // The system's value is set and taken over at once, since another call in between could change
    // it. It is a system error, yet the narrower question leaves out exactly this code.
    SetLastError(ERROR_ALREADY_EXISTS);
    EXPECT_EQ(SetLastErrorFromSystem(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(GameError::IsSystemError());
    EXPECT_FALSE(GameError::IsSystemErrorExceptExisting());
}
