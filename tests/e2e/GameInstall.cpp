/*
 * Sets up a private copy of the game in a temporary folder and runs it there as a child process.
 * The install makes the folders and copies the program first, then options can be written for the
 * next start to read. A run takes its paths and environment from the install while it is
 * constructed, and starts the game at once. Its output goes to a file in the install's home
 * directory, so the install must outlive the reading of it.
 */
#include "GameInstall.h"

#include <QDir>
#include <QFile>

TGameInstall::TGameInstall()
{
    if (!Root.isValid()) {
        Problem = "no temporary folder";
        return;
    }
    QDir root(Root.path());
    if (!root.mkpath("program") || !root.mkpath("home") || !root.mkpath("pictures")) {
        Problem = "cannot make the test's folders";
        return;
    }
    // Qt wants the runtime folder private.
    QFile::setPermissions(Root.filePath("home"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A copy, not a link: the game finds its folder from its own file's real path.
    if (!QFile::copy(MOSAVEL_PROGRAM, ProgramPath()))
        Problem = QString("cannot copy %1 into the test's folder").arg(MOSAVEL_PROGRAM);
}

bool TGameInstall::WriteOptions(const QStringList& settings) const
{
    QFile file(OptionsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file is opened without text mode, so these line ends reach it unchanged: {"RowsCount=5"}
    // gives "[MosavelGame]\r\nRowsCount=5\r\n\r\n".
    QByteArray text = "[MosavelGame]\r\n";
    for (const QString& setting : settings)
        text += setting.toUtf8() + "\r\n";
    text += "\r\n";
    return file.write(text) == text.size();
}

// A file that cannot be opened reads as empty text, which lets the tests poll for a file the game
// has not written yet.
QString TGameInstall::ReadText(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QProcessEnvironment TGameInstall::Environment(const QString& displayName) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = Root.filePath("home");
    for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        environment.insert(name, home);
    // No desktop of the machine's own: Qt's own dialogs, the test's X server only.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY",
                             "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        environment.remove(name);
    // The sanitized build checks the game for leaks at its end, past those of system libraries.
    const QString leakOptions = environment.value("LSAN_OPTIONS");
    environment.insert("LSAN_OPTIONS", (leakOptions.isEmpty() ? "" : leakOptions + ":") +
                                           "suppressions=" MOSAVEL_E2E_LEAK_SUPPRESSIONS);
    environment.insert("DISPLAY", displayName);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

TGameRun::TGameRun(const TGameInstall& install, const QString& displayName, const QStringList& arguments)
{
    Process.setProcessEnvironment(install.Environment(displayName));
    Process.setWorkingDirectory(install.HomeDirectory());
    // Into a file, so that a talkative run never blocks on a full pipe.
    static int runs = 0;
    // The counter is shared by all runs in the test process, so a restart within one install
    // writes game-2.out and leaves game-1.out whole.
    OutputPath = install.HomeDirectory() + QString("/game-%1.out").arg(++runs);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.setStandardOutputFile(OutputPath);
    Process.start(install.ProgramPath(), arguments);
    Process.waitForStarted(10000);
}

// StartGame builds the new run before the old one is destroyed here, so a test must end the old
// game before it restarts.
TGameRun::~TGameRun()
{
    if (Process.state() != QProcess::NotRunning) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

bool TGameRun::Started() const
{
    // A game that has already ended still counts as started; only a failed launch does not.
    return Process.state() != QProcess::NotRunning || Process.error() != QProcess::FailedToStart;
}

bool TGameRun::WaitForExit(int timeoutMs)
{
    // waitForFinished returns false for a process that is no longer running, hence the state check
    // first. A limit of 0 only polls.
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(timeoutMs);
}

QString TGameRun::Output() const
{
    QFile file(OutputPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
