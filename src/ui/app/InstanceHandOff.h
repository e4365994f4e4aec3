#pragma once
// A second start of the game hands what its command line asks for to the running game over a
// local socket beside the instance lock ($XDG_RUNTIME_DIR, else the temporary folder), and
// ends. The running game brings its window to the front and opens the file or the help topic.
//
// A request is two fields, each ended by a zero byte (no path holds one): the kind ("open",
// "help" or "raise") and its value (an absolute path, a topic number, or empty). The running
// game answers "ok" and a zero byte once it has taken the request.
//
// The socket is the platform's plain local socket watched by the event loop, so that the game
// loads no network library for it.

#include "platform/posix/LocalSocket.h"
#include "ui/app/CommandLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <list>
#include <memory>

class QSocketNotifier;

// The socket's name: a path on this system.
QString HandOffSocketName();

// The request for a command line; a relative file is made absolute against the current folder.
QByteArray HandOffRequestFor(const TCommandLine& commandLine);
// The command line a request carries; false for a request that is not well formed.
bool ParseHandOffRequest(const QByteArray& request, TCommandLine& commandLine);

// The second start's side: connects (retrying while the running game is still starting up),
// sends, and waits for the answer, all within timeoutMs. True when the running game took it.
bool HandToRunningInstance(const QByteArray& request, int timeoutMs);

// The running game's side. Requests are handed to OnRequest from the event loop, one at a
// time and never while a modal window is open (they wait for it to close).
class TInstanceHandOff : public QObject {
    Q_OBJECT
public:
    explicit TInstanceHandOff(std::function<void(const TCommandLine&)> onRequest, QObject* parent = nullptr);
    ~TInstanceHandOff() override;

    // Listens on name (HandOffSocketName by default). A socket left by a game that ended
    // without removing it is replaced: this process holds the instance lock.
    bool Listen(const QString& name = HandOffSocketName());

    // A request longer than this is no request of the game's.
    static constexpr int MaximumRequestSize = 64 * 1024;

private:
    // A second start connected, and what it has sent so far.
    struct TPeer {
        TLocalSocket Socket;
        std::unique_ptr<QSocketNotifier> Notifier;
        QByteArray Request;
    };

    void Accept();
    void Read(std::list<TPeer>::iterator peer);
    void Drop(std::list<TPeer>::iterator peer);
    void Deliver();

    TLocalSocket Listener;
    std::unique_ptr<QSocketNotifier> ListenerNotifier;
    std::list<TPeer> Peers;
    QString ListenPath;
    std::function<void(const TCommandLine&)> OnRequest;
    std::vector<TCommandLine> Pending;
    bool Delivering = false;
};
