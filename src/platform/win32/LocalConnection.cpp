#include "platform/LocalConnection.h"

#include "platform/win32/WideText.h"

#include <vector>
#include <windows.h>
#include <sddl.h>

namespace {
// Closes a handle on every way out.
class THandle {
public:
    explicit THandle(HANDLE handle = nullptr) : Handle(handle) {}
    ~THandle()
    {
        if (Handle)
            CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Handle;
};

// The SID of the token's user as text ("S-1-5-21-..."); empty when it cannot be read.
std::string TokenUser(HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    const std::string user = Utf8(std::wstring(text));
    LocalFree(text);
    return user;
}

std::string ProcessUser(HANDLE process)
{
    THandle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token.Handle))
        return {};
    return TokenUser(token.Handle);
}
}  // namespace

std::string GetHandOffAddress(const std::string& name)
{
    // Pipe names are one name space for all sessions and users: the SID makes it this user's.
    const std::string user = GetThisUser();
    return user.empty() ? std::string() : name + "-" + user;
}

std::string GetConnectionPeerUser(std::intptr_t connection, TConnectionEnd other)
{
    const auto pipe = reinterpret_cast<HANDLE>(connection);
    ULONG processId = 0;
    const BOOL found = other == TConnectionEnd::Listener ? GetNamedPipeServerProcessId(pipe, &processId)
                                                          : GetNamedPipeClientProcessId(pipe, &processId);
    if (!found || processId == 0)
        return {};
    THandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process.Handle ? ProcessUser(process.Handle) : std::string();
}

std::string GetThisUser()
{
    return ProcessUser(GetCurrentProcess());
}
