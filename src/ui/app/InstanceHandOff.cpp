#include "ui/app/InstanceHandOff.h"

#include "platform/LocalConnection.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {
const char* const HandOffName = "Mosavel-hand-off";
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

bool IsAbsoluteFileName(const QByteArray& name)
{
#ifdef _WIN32
    // A drive's root ("C:\") or a share ("\\server\share"), never a drive-relative "C:x".
    const QString text = QString::fromUtf8(name);
    return text.size() >= 3 && QDir::isAbsolutePath(text) && (text[1] == ':' || text.startsWith("\\\\"));
#else
    return name.startsWith('/');
#endif
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}
}  // namespace

QString HandOffAddress()
{
    return QFile::decodeName(Bytes(GetHandOffAddress(HandOffName)));
}

QByteArray HandOffRequestFor(const TCommandLine& commandLine)
{
    if (!commandLine.File.empty())
        return OpenKind + '\0' + Bytes(GetFullPath(commandLine.File)) + '\0';
    if (commandLine.HelpTopic > 0)
        return HelpKind + '\0' + QByteArray::number(commandLine.HelpTopic) + '\0';
    return RaiseKind + '\0' + '\0';
}

bool ParseHandOffRequest(const QByteArray& request, TCommandLine& commandLine)
{
    const QList<QByteArray> fields = Fields(request);
    if (fields.size() != 2 || !request.endsWith('\0'))
        return false;
    commandLine = {};
    if (fields[0] == OpenKind && IsAbsoluteFileName(fields[1])) {
        commandLine.File = fields[1].toStdString();
        return true;
    }
    if (fields[0] == HelpKind) {
        commandLine.HelpTopic = HelpTopicNumber(fields[1].toStdString());
        return commandLine.HelpTopic > 0;
    }
    return fields[0] == RaiseKind && fields[1].isEmpty();
}

bool HandToRunningInstance(const QByteArray& request, int timeoutMs, const QString& address)
{
    if (address.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    QLocalSocket socket;
    // The running game may hold the instance lock before it listens: try until the deadline.
    for (;;) {
        socket.connectToServer(address);
        if (socket.waitForConnected(remaining()))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(50, deadline.remainingTime()));
    }
    // A listener of another user (one who took the name first) learns nothing, not even the
    // path being opened.
    if (!IsPeerOfThisUser(socket.socketDescriptor(), TConnectionEnd::Listener)) {
        socket.abort();
        return false;
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining()))
            return false;
    QByteArray answer;
    while (answer.size() < Answer.size() && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(remaining())))
        answer += socket.read(Answer.size() - answer.size());
    return answer == Answer;
}

TInstanceHandOff::TInstanceHandOff(std::function<void(const TCommandLine&)> onRequest, QObject* parent)
    : QObject(parent), OnRequest(std::move(onRequest))
{
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&Server, &QLocalServer::newConnection, this, &TInstanceHandOff::Accept);
}

TInstanceHandOff::~TInstanceHandOff()
{
    // The peers go first, unheard: their last signals must not reach a half-destroyed object.
    for (const auto& [peer, request] : Peers) {
        peer->disconnect(this);
        delete peer;
    }
    Peers.clear();
    Server.close();  // removes the socket file (Linux)
}

bool TInstanceHandOff::Listen(const QString& address)
{
    Server.close();
    if (address.isEmpty())
        return false;
    if (Server.listen(address))
        return true;
    // What a killed game left is in the way (Linux): removed, then listened on anew.
    if (Server.serverError() != QAbstractSocket::AddressInUseError || !QLocalServer::removeServer(address))
        return false;
    return Server.listen(address);
}

void TInstanceHandOff::Accept()
{
    while (QLocalSocket* peer = Server.nextPendingConnection()) {
        if (!IsPeerOfThisUser(peer->socketDescriptor(), TConnectionEnd::Client)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        Peers[peer];
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Read(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] { Read(peer); });
        Read(peer);
    }
}

void TInstanceHandOff::Read(QLocalSocket* peer)
{
    const auto found = Peers.find(peer);
    if (found == Peers.end())
        return;  // dropped already; a late signal
    QByteArray& request = found->second;
    // One byte more than a request may hold tells an oversized one.
    request += peer->read(MaximumRequestSize + 1 - request.size());
    const bool complete = Fields(request).size() >= 2;
    if (request.size() > MaximumRequestSize || (!complete && peer->state() != QLocalSocket::ConnectedState)) {
        Drop(peer);
        return;
    }
    if (!complete)
        return;
    TCommandLine commandLine;
    const bool wellFormed = ParseHandOffRequest(request, commandLine);
    if (wellFormed)
        peer->write(Answer);  // three bytes; closing below waits until they are written
    Drop(peer);
    if (!wellFormed)
        return;
    Pending.push_back(commandLine);
    QTimer::singleShot(0, this, &TInstanceHandOff::Deliver);
}

void TInstanceHandOff::Drop(QLocalSocket* peer)
{
    Peers.erase(peer);
    peer->disconnect(this);
    // Read may run inside the socket's own signal: it goes once that has returned, and once
    // the answer has gone out.
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    peer->disconnectFromServer();
    if (peer->state() == QLocalSocket::UnconnectedState)
        peer->deleteLater();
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
