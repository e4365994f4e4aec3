#include "ui/app/InstanceHandOff.h"

#include "platform/TempFolder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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
    QLocalSocket socket;
    // The running game may hold the instance lock before it listens: try until the deadline.
    for (;;) {
        socket.connectToServer(HandOffSocketName());
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
        return false;
    QByteArray answer;
    while (answer.size() < Answer.size() && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        answer += socket.readAll();
    return answer == Answer;
}

TInstanceHandOff::TInstanceHandOff(std::function<void(const TCommandLine&)> onRequest, QObject* parent)
    : QObject(parent), Server(new QLocalServer(this)), OnRequest(std::move(onRequest))
{
    // Only this user may talk to the running game.
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server, &QLocalServer::newConnection, this, &TInstanceHandOff::Accept);
}

TInstanceHandOff::~TInstanceHandOff()
{
    Server->close();
}

bool TInstanceHandOff::Listen(const QString& name)
{
    QLocalServer::removeServer(name);
    return Server->listen(name);
}

void TInstanceHandOff::Accept()
{
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        Read(socket);
    }
}

void TInstanceHandOff::Read(QLocalSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (request.size() > MaximumRequestSize) {
        socket->abort();
        return;
    }
    if (Fields(request).size() < 2) {
        socket->setProperty("request", request);
        return;
    }
    TCommandLine commandLine;
    const bool wellFormed = ParseHandOffRequest(request, commandLine);
    if (wellFormed)
        socket->write(Answer);
    socket->disconnectFromServer();
    if (!wellFormed)
        return;
    Pending.push_back(commandLine);
    QTimer::singleShot(0, this, &TInstanceHandOff::Deliver);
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
