/*
 * Runs Xvfb as a child process and learns its display number from its output. Start passes through
 * three stages, each with its own limit: process started, number read, client accepted.
 * ToolEnvironment serves both the server and the tools, and names the new display only once Start
 * has read it.
 */
#include "VirtualDisplay.h"

#include "ToolRun.h"

#include <QElapsedTimer>
#include <QThread>

TVirtualDisplay::~TVirtualDisplay()
{
    Stop();
}

bool TVirtualDisplay::Start(int width, int height)
{
    Server = std::make_unique<QProcess>();
    Server->setProcessEnvironment(ToolEnvironment());
    Server->setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server takes the first free display and writes its number to standard
    // output once it is ready for clients.
    Server->start(FindProgram("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                   "-nolisten", "tcp", "-noreset"});
    if (!Server->waitForStarted(10000)) {
        Problem = "Xvfb did not start: " + Server->errorString();
        return false;
    }
    QByteArray written;
    QElapsedTimer clock;
    clock.start();
    // Output may arrive in pieces, so reading goes on to the newline: "1" alone could be the start
    // of "12". The state check reports a dead server without waiting out the 20 seconds.
    while (!written.contains('\n') && clock.elapsed() < 20000) {
        if (Server->state() != QProcess::Running) {
            Problem = "Xvfb ended at once: " + QString::fromLocal8Bit(Server->readAllStandardError());
            return false;
        }
        Server->waitForReadyRead(500);
        written += Server->readAllStandardOutput();
    }
    // Running out of time with nothing written also ends here, since empty text is no number.
    bool isNumber = false;
    const int display = written.trimmed().toInt(&isNumber);
    if (!isNumber) {
        Problem = "Xvfb named no display: " + QString::fromLocal8Bit(written);
        return false;
    }
    // Must be set before the probes below, whose environment takes DISPLAY from it.
    DisplayName = ":" + QString::number(display);
    // Ready for clients: xdotool can read the screen's size.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (RunTool(FindProgram("xdotool"), {"getdisplaygeometry"}, ToolEnvironment(), 5000).Ok())
            return true;
        QThread::msleep(100);
    }
    Problem = "Xvfb on " + DisplayName + " accepts no clients";
    return false;
}

void TVirtualDisplay::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!Server)
        return;
    if (Server->state() != QProcess::NotRunning) {
        Server->terminate();
        // The server gets five seconds to end by itself before it is killed.
        if (!Server->waitForFinished(5000)) {
            Server->kill();
            Server->waitForFinished(2000);
        }
    }
    Server.reset();
}

QProcessEnvironment TVirtualDisplay::ToolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        environment.insert(name, ToolHome.path());
    if (!DisplayName.isEmpty())
        environment.insert("DISPLAY", DisplayName);
    return environment;
}
