#pragma once
// Where a second start of the game reaches the running game of the same user (the address of
// a QLocalServer), and who is at the other end of a connection there. The running game's path
// and the files being opened pass through it: neither end talks to a process of another user.

#include <cstdint>
#include <string>

// The address for name. Linux: a socket path, $XDG_RUNTIME_DIR/name when that is set, else
// name in the user's private folder in the temporary folder ("Mosavel-" and the user id),
// made with mode 0700 when missing. Empty when that folder cannot be made or exists but is not
// this user's alone (another owner, a mode that lets others in, a link, no folder): never a
// name that another user could have taken first. Windows: name, "-" and the user's SID, a pipe
// name of the user's own.
std::string GetHandOffAddress(const std::string& name);

// Which end the other process of a connection is: the listener (a QLocalServer) or a client.
enum class TConnectionEnd { Listener, Client };

// The user the process at the other end of a connected local socket runs as, in the system's
// own form (Linux: the user id in digits; Windows: the SID's text); empty when it cannot be
// told. connection: the socket's descriptor (Linux) or the pipe's handle (Windows), as
// QLocalSocket::socketDescriptor gives them.
std::string GetConnectionPeerUser(std::intptr_t connection, TConnectionEnd other);
// This process's user in the same form (Linux: the effective user id).
std::string GetThisUser();
// Whether the process at the other end runs as this process's user; false when it cannot be
// told.
bool IsPeerOfThisUser(std::intptr_t connection, TConnectionEnd other);
