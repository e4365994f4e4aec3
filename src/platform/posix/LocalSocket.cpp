/*
 * Carries bytes between two processes of one user over a Unix stream socket. One side listens on a
 * path and takes peers whose user id the kernel confirms; the other connects to that path, and
 * both then use the same read and write functions. The sockets made here are non-blocking, so
 * waiting is done by poll against a deadline fixed when the call begins, and retries do not
 * lengthen it. Failure shows as a socket that is not open, as false, or as a shorter result.
 */
#include "platform/posix/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using TClock = std::chrono::steady_clock;

// The address for path; false when the path does not fit (the kernel's limit is 108 bytes).
bool AddressFor(const std::string& path, sockaddr_un& address)
{
    // The zeroed structure supplies the null that ends the name. The size test below keeps room
    // for it: a sun_path of 108 bytes takes at most 107 bytes of path. A null inside the path
    // would cut the name short, so it is refused.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Milliseconds left until deadline, never below zero.
int RemainingMs(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    // A negative timeout would make poll wait without end, so a passed deadline becomes 0, which
    // makes poll look once and return.
    return left > 0 ? int(left) : 0;
}

// Waits for events on the socket until the deadline; false at the deadline or on a failure.
bool WaitFor(int descriptor, short events, TClock::time_point deadline)
{
    for (;;) {
        pollfd entry{descriptor, events, 0};
        const int ready = poll(&entry, 1, RemainingMs(deadline));
        // Error and hang-up events count as ready too; the caller's next socket call then finds
        // out what happened.
        if (ready > 0)
            return true;
        // A signal ends poll early with EINTR; the next round waits just for the time that
        // remains.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool IsSameUser(int descriptor)
{
    // The kernel recorded these credentials when the connection was made, so the answer does not
    // rest on what the peer sends.
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}
}  // namespace

TLocalSocket& TLocalSocket::operator=(TLocalSocket&& other) noexcept
{
    // Moving a socket onto itself would otherwise close the descriptor before Release could hand
    // it over.
    if (this != &other) {
        Close();
        Descriptor = other.Release();
    }
    return *this;
}

int TLocalSocket::Release()
{
    // The caller now owns the descriptor and must close it; this object will not.
    const int descriptor = Descriptor;
    Descriptor = -1;
    return descriptor;
}

void TLocalSocket::Close()
{
    if (Descriptor >= 0)
        close(Descriptor);
    // Without the reset, the destructor would close the same number again, which may belong to
    // another file by then.
    Descriptor = -1;
}

TLocalSocket ListenOnLocalSocket(const std::string& path)
{
    sockaddr_un address;
    if (!AddressFor(path, address))
        return {};
    TLocalSocket listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.IsOpen())
        return {};
    // bind refuses a name that exists, even when no process listens on it any more.
    unlink(path.c_str());
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    // The folder may be shared (the temporary folder): only this user may connect. A peer
    // that comes between bind and chmod is still refused by AcceptLocalPeer.
    if (chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(listener.Get(), SOMAXCONN) != 0) {
        // Closing the descriptor does not remove the name that bind made.
        unlink(path.c_str());
        return {};
    }
    return listener;
}

TLocalSocket AcceptLocalPeer(const TLocalSocket& listener)
{
    for (;;) {
        TLocalSocket peer(accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.IsOpen()) {
            // A connection that went away before it was taken: try the next one.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // With no connection waiting, accept4 fails with EAGAIN and the loop ends here.
            return {};
        }
        // A peer of another user is closed by its destructor as the round ends.
        if (IsSameUser(peer.Get()))
            return peer;
    }
}

TLocalSocket ConnectToLocalSocket(const std::string& path, int timeoutMs)
{
    sockaddr_un address;
    if (!AddressFor(path, address))
        return {};
    TLocalSocket connection(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.IsOpen())
        return {};
    if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return connection;
    // Nobody listens, or the listener's queue is full (EAGAIN): the caller tries again.
    if (errno != EINPROGRESS)
        return {};
    if (!WaitFor(connection.Get(), POLLOUT, TClock::now() + std::chrono::milliseconds(timeoutMs)))
        return {};
    // A writable socket says just that the attempt is over; SO_ERROR tells whether it succeeded.
    int failure = 0;
    socklen_t size = sizeof failure;
    if (getsockopt(connection.Get(), SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0)
        return {};
    return connection;
}

bool WriteToLocalSocket(const TLocalSocket& socket, const std::string& data, int timeoutMs)
{
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    while (written < data.size()) {
        // send may take part of the data: if 4096 of 10000 bytes go, the next round starts at
        // offset 4096 with 5904 left. MSG_NOSIGNAL turns a closed peer into an error instead of a
        // SIGPIPE, whose default action ends the process.
        const ssize_t count = send(socket.Get(), data.data() + written, data.size() - written, MSG_NOSIGNAL);
        if (count > 0) {
            written += std::size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socket.Get(), POLLOUT, deadline))
            continue;
        // Part of the data may already have been sent by this point.
        return false;
    }
    return true;
}

std::string ReadFromLocalSocket(const TLocalSocket& socket, std::size_t size, int timeoutMs)
{
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    std::string result;
    while (result.size() < size) {
        bool ended = false;
        // Reading comes before waiting, so data already there is returned even with a timeout of
        // 0.
        result += ReadWaitingFromLocalSocket(socket, size - result.size(), ended);
        if (ended || result.size() >= size)
            break;
        if (!WaitFor(socket.Get(), POLLIN, deadline))
            break;
    }
    return result;
}

std::string ReadWaitingFromLocalSocket(const TLocalSocket& socket, std::size_t limit, bool& ended)
{
    std::string result;
    ended = false;
    char buffer[4096];
    while (result.size() < limit) {
        // With a limit of 5000, the first call asks for 4096 bytes and, if it gets them all, the
        // next for 904.
        const std::size_t wanted = std::min(sizeof buffer, limit - result.size());
        const ssize_t count = recv(socket.Get(), buffer, wanted, MSG_DONTWAIT);
        if (count > 0) {
            result.append(buffer, std::size_t(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 means that the peer closed its side; errno has a meaning just for a
        // negative count. If the limit stops the loop first, ended stays false and a later call
        // reports the close.
        ended = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    return result;
}
