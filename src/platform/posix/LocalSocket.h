#pragma once
// A stream socket on a path of this system, between two processes of the same user: the
// running game listens, a second start connects and hands it a request. Linux only (the
// Windows build has no hand-off). Every descriptor is close-on-exec.

#include <string>

// Owns one descriptor; -1 when it holds none.
class TLocalSocket {
public:
    TLocalSocket() = default;
    explicit TLocalSocket(int descriptor) : Descriptor(descriptor) {}
    TLocalSocket(TLocalSocket&& other) noexcept : Descriptor(other.Release()) {}
    TLocalSocket& operator=(TLocalSocket&& other) noexcept;
    TLocalSocket(const TLocalSocket&) = delete;
    TLocalSocket& operator=(const TLocalSocket&) = delete;
    ~TLocalSocket() { Close(); }

    int Get() const { return Descriptor; }
    bool IsOpen() const { return Descriptor >= 0; }
    int Release();
    void Close();

private:
    int Descriptor = -1;
};

// Listens on path, non-blocking. Whatever has the name already (the socket of a game that
// ended without removing it) is replaced: the caller holds the instance lock. The socket is
// reachable by this user only (mode 0600). Not open on failure (a path too long, a folder
// that cannot be written).
TLocalSocket ListenOnLocalSocket(const std::string& path);

// The next waiting connection, non-blocking; not open when none waits. A peer of another
// user is refused (closed) and the next one is tried.
TLocalSocket AcceptLocalPeer(const TLocalSocket& listener);

// Connects to path and waits at most timeoutMs; not open when nobody listens there.
TLocalSocket ConnectToLocalSocket(const std::string& path, int timeoutMs);

// Writes all of data within timeoutMs; false on a failure or at the deadline.
bool WriteToLocalSocket(const TLocalSocket& socket, const std::string& data, int timeoutMs);

// Reads until size bytes have come, the peer closes, or timeoutMs passes; what came.
std::string ReadFromLocalSocket(const TLocalSocket& socket, std::size_t size, int timeoutMs);

// What waits on a non-blocking socket now, at most limit bytes. ended is set when the peer
// has closed its side or the socket failed.
std::string ReadWaitingFromLocalSocket(const TLocalSocket& socket, std::size_t limit, bool& ended);
