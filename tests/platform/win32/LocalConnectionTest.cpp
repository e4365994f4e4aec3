// The hand-off's pipe name is the user's own, and each end of a pipe tells the other end's
// user (the server's process for a client, the client's for the server).
#include "platform/LocalConnection.h"

#include "platform/win32/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {
class THandle {
public:
    explicit THandle(HANDLE handle) : Handle(handle) {}
    ~THandle()
    {
        if (Handle != INVALID_HANDLE_VALUE && Handle)
            CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Handle;
};
}  // namespace

TEST(HandOffAddress, the_pipe_name_holds_the_users_sid)
{
    const std::string user = GetThisUser();
    ASSERT_EQ(user.rfind("S-1-5-", 0), 0u) << user;
    EXPECT_EQ(GetHandOffAddress("Mosavel-hand-off"), "Mosavel-hand-off-" + user);
}

TEST(ConnectionPeer, both_ends_of_a_pipe_are_this_user)
{
    const std::wstring name = L"\\\\.\\pipe\\" + Wide(GetHandOffAddress("Mosavel-peer-test"));
    THandle server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr));
    ASSERT_NE(server.Handle, INVALID_HANDLE_VALUE);
    THandle client(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(client.Handle, INVALID_HANDLE_VALUE);
    const auto of = [](const THandle& handle) { return reinterpret_cast<std::intptr_t>(handle.Handle); };
    EXPECT_EQ(GetConnectionPeerUser(of(client), TConnectionEnd::Listener), GetThisUser());
    EXPECT_EQ(GetConnectionPeerUser(of(server), TConnectionEnd::Client), GetThisUser());
    EXPECT_TRUE(IsPeerOfThisUser(of(client), TConnectionEnd::Listener));

    // A handle that is no pipe has no other end.
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, path), 0u);
    THandle file(CreateFileW((std::wstring(path) + L"mosavel-peer-test.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_NE(file.Handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetConnectionPeerUser(of(file), TConnectionEnd::Listener), "");
    EXPECT_FALSE(IsPeerOfThisUser(of(file), TConnectionEnd::Listener));
}
