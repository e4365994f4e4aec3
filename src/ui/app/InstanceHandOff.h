#pragma once
// A second start of the game hands what its command line asks for to the running game of the
// same user over a local connection (Qt's local sockets: a socket file on Linux, a named pipe
// on Windows; the address is the platform's), and ends. The running game brings its window to
// the front and opens the file or the help topic.
//
// A request is two fields, each ended by a zero byte (no path holds one): the kind ("open",
// "help" or "raise") and its value (an absolute path, a topic number, or empty). A path is the
// game's text of it: UTF-8 on Windows, the system's own bytes on Linux. The running game
// answers "ok" and a zero byte once it has taken the request.
//
// Neither end talks to a process of another user: the connecting side asks who listens before
// it sends anything, the listening side drops a client of another user unheard.

#include "ui/app/CommandLine.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QLocalSocket;

// The running game's address for this user; empty when it has none (Linux: the private folder
// in the temporary folder is not this user's alone).
QString HandOffAddress();

// The request for a command line; a relative file is made absolute against the current folder.
QByteArray HandOffRequestFor(const TCommandLine& commandLine);
// The command line a request carries; false for a request that is not well formed.
bool ParseHandOffRequest(const QByteArray& request, TCommandLine& commandLine);

// The second start's side: connects (retrying while the running game is still starting up),
// makes sure the listener is this user's, sends, and waits for the answer, all within
// timeoutMs. True when the running game took it.
bool HandToRunningInstance(const QByteArray& request, int timeoutMs, const QString& address = HandOffAddress());

// The running game's side. Requests are handed to OnRequest from the event loop, one at a
// time and never while a modal window is open (they wait for it to close).
class TInstanceHandOff : public QObject {
    Q_OBJECT
public:
    explicit TInstanceHandOff(std::function<void(const TCommandLine&)> onRequest, QObject* parent = nullptr);
    ~TInstanceHandOff() override;

    // Listens on address (HandOffAddress by default), for this user alone. A socket left by a
    // game that ended without removing it is replaced: this process holds the instance lock.
    bool Listen(const QString& address = HandOffAddress());

    // A request longer than this is no request of the game's.
    static constexpr int MaximumRequestSize = 64 * 1024;

private:
    void Accept();
    void Read(QLocalSocket* peer);
    void Drop(QLocalSocket* peer);
    void Deliver();

    QLocalServer Server;
    // Each connected second start and what it has sent so far; the sockets are children of
    // the server.
    std::map<QLocalSocket*, QByteArray> Peers;
    std::function<void(const TCommandLine&)> OnRequest;
    std::vector<TCommandLine> Pending;
    bool Delivering = false;
};
