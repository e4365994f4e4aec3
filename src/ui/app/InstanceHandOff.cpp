#include "ui/app/InstanceHandOff.h"

#include "platform/TempFolder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <unistd.h>

namespace {
const QByteArray OpenKind = "open";
const QByteArray HelpKind = "help";
const QByteArray RaiseKind = "raise";
const QByteArray Answer("ok\0", 3);
constexpr int ModalPollMs = 200;

// The fields of a request, or fewer than two when it is not complete yet.
QList<QByteArray> Fields(const QByteArray& request)
{
    QList<QByteArray> fields = request.split('\0');
    fields.removeLast();  // the text after the last zero byte: nothing, or an unfinished field
    return fields;
}
}  // namespace

QString HandOffSocketName()
{
    // Beside the instance lock; the temporary folder may be shared, so the name there says
    // whose game it is.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return QString::fromLocal8Bit(runtime) + "/Mosavel-hand-off";
    return QString::fromStdString(GetTempFolder()) + QString("/Mosavel-hand-off-%1").arg(getuid());
}

QByteArray HandOffRequestFor(const TCommandLine& commandLine)
{
    QByteArray request;
    if (!commandLine.File.empty())
        request = OpenKind + '\0' +
                  QFileInfo(QString::fromStdString(commandLine.File)).absoluteFilePath().toUtf8() + '\0';
    else if (commandLine.HelpTopic > 0)
        request = HelpKind + '\0' + QByteArray::number(commandLine.HelpTopic) + '\0';
    else
        request = RaiseKind + '\0' + '\0';
    return request;
}

bool ParseHandOffRequest(const QByteArray& request, TCommandLine& commandLine)
{
    const QList<QByteArray> fields = Fields(request);
    if (fields.size() != 2 || !request.endsWith('\0'))
        return false;
    commandLine = {};
    if (fields[0] == OpenKind && fields[1].startsWith('/')) {
        commandLine.File = fields[1].toStdString();
        return true;
    }
    if (fields[0] == HelpKind) {
        commandLine = ParseCommandLine({HelpTopicOption, fields[1].toStdString()});
        return commandLine.HelpTopic > 0;
    }
    return fields[0] == RaiseKind && fields[1].isEmpty();
}

bool HandToRunningInstance(const QByteArray& request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const std::string path = QFile::encodeName(HandOffSocketName()).toStdString();
    const auto remaining = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    TLocalSocket socket;
    // The running game may hold the instance lock before it listens: try until the deadline.
    for (;;) {
        socket = ConnectToLocalSocket(path, remaining());
        if (socket.IsOpen())
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(50, deadline.remainingTime()));
    }
    if (!WriteToLocalSocket(socket, request.toStdString(), remaining()))
        return false;
    return ReadFromLocalSocket(socket, std::size_t(Answer.size()), remaining()) == Answer.toStdString();
}

TInstanceHandOff::TInstanceHandOff(std::function<void(const TCommandLine&)> onRequest, QObject* parent)
    : QObject(parent), OnRequest(std::move(onRequest))
{
}

TInstanceHandOff::~TInstanceHandOff()
{
    Peers.clear();
    ListenerNotifier.reset();
    if (Listener.IsOpen()) {
        Listener.Close();
        QFile::remove(ListenPath);
    }
}

bool TInstanceHandOff::Listen(const QString& name)
{
    ListenerNotifier.reset();
    Listener = ListenOnLocalSocket(QFile::encodeName(name).toStdString());
    if (!Listener.IsOpen())
        return false;
    ListenPath = name;
    ListenerNotifier = std::make_unique<QSocketNotifier>(Listener.Get(), QSocketNotifier::Read, this);
    connect(ListenerNotifier.get(), &QSocketNotifier::activated, this, &TInstanceHandOff::Accept);
    return true;
}

void TInstanceHandOff::Accept()
{
    for (TLocalSocket socket = AcceptLocalPeer(Listener); socket.IsOpen(); socket = AcceptLocalPeer(Listener)) {
        Peers.push_back({std::move(socket), nullptr, {}});
        const auto peer = std::prev(Peers.end());
        peer->Notifier = std::make_unique<QSocketNotifier>(peer->Socket.Get(), QSocketNotifier::Read, this);
        connect(peer->Notifier.get(), &QSocketNotifier::activated, this, [this, peer] { Read(peer); });
        Read(peer);
    }
}

void TInstanceHandOff::Read(std::list<TPeer>::iterator peer)
{
    // One byte more than a request may hold tells an oversized one.
    bool ended = false;
    const std::size_t room = std::size_t(MaximumRequestSize + 1 - peer->Request.size());
    const std::string read = ReadWaitingFromLocalSocket(peer->Socket, room, ended);
    peer->Request.append(read.data(), qsizetype(read.size()));
    const bool complete = Fields(peer->Request).size() >= 2;
    if (peer->Request.size() > MaximumRequestSize || (!complete && ended)) {
        Drop(peer);
        return;
    }
    if (!complete)
        return;
    TCommandLine commandLine;
    const bool wellFormed = ParseHandOffRequest(peer->Request, commandLine);
    // Three bytes fit any socket's buffer: no wait.
    if (wellFormed)
        WriteToLocalSocket(peer->Socket, Answer.toStdString(), 0);
    Drop(peer);
    if (!wellFormed)
        return;
    Pending.push_back(commandLine);
    QTimer::singleShot(0, this, &TInstanceHandOff::Deliver);
}

void TInstanceHandOff::Drop(std::list<TPeer>::iterator peer)
{
    // Read may run inside the notifier's own signal: it goes once that has returned (or with
    // this object, a child of it).
    peer->Notifier->setEnabled(false);
    peer->Notifier.release()->deleteLater();
    Peers.erase(peer);
}

void TInstanceHandOff::Deliver()
{
    // A request that arrives while a question or a file dialog is open, or while an earlier
    // request is still being handled (its save question runs a loop of its own), waits.
    if (Pending.empty())
        return;
    if (Delivering || QApplication::activeModalWidget()) {
        QTimer::singleShot(ModalPollMs, this, &TInstanceHandOff::Deliver);
        return;
    }
    const TCommandLine request = Pending.front();
    Pending.erase(Pending.begin());
    Delivering = true;
    if (OnRequest)
        OnRequest(request);
    Delivering = false;
    if (!Pending.empty())
        QTimer::singleShot(0, this, &TInstanceHandOff::Deliver);
}
