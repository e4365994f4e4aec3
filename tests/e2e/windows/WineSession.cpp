/*
 * Runs Windows programs under Wine in a private prefix and home folder, and gives tests a view of
 * the results through the file system and the registry. Start() without arguments must succeed
 * first: it creates the folders and the prefix and brings up a window manager, and on failure
 * leaves the reason in Problem. Every tool and program launched gets its variables from
 * Environment(), and WINEPREFIX there ties them all to the same wineserver. Registry reads go
 * through Wine's own reg tool and an exported file, while the path helpers translate between host
 * paths and drive letters. The destructor ends the Wine processes and then the window manager.
 */
#include "WineSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
// Absolute candidates are tested on disk, bare names through FindProgram, and the earliest hit
// wins. An empty result means none was found, which Start() later reports as Wine not being
// installed.
QString FirstProgram(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (candidate.startsWith('/') ? QFile::exists(candidate) : !FindProgram(candidate).isEmpty())
            return candidate.startsWith('/') ? candidate : FindProgram(candidate);
    }
    return {};
}
}  // namespace

TWineSession::TWineSession(QProcessEnvironment displayEnvironment, QString userName)
    : DisplayEnvironment(std::move(displayEnvironment)),
      Wine64(FirstProgram({"/usr/lib/wine/wine64", "wine64", "wine"})),
      WineServer(FirstProgram({"/usr/lib/wine/wineserver", "wineserver"})),
      UserName(std::move(userName))
{
}

TWineSession::~TWineSession()
{
    // Wine goes first, so that its programs don't lose their window manager while they still run.
    Stop();
    if (WindowManager && WindowManager->state() != QProcess::NotRunning) {
        WindowManager->terminate();
        if (!WindowManager->waitForFinished(5000))
            WindowManager->kill();
        WindowManager->waitForFinished(2000);
    }
}

QProcessEnvironment TWineSession::Environment() const
{
    // Works on a copy, so the display settings stay as given and only the entries below are
    // replaced.
    QProcessEnvironment environment = DisplayEnvironment;
    const QString home = Root.filePath("home");
    for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(name, home);
    if (!UserName.isEmpty()) {
        // Wine names the account after USER, read in the locale's encoding.
        environment.insert("USER", UserName);
        environment.insert("LOGNAME", UserName);
        environment.insert("LC_ALL", "C.UTF-8");
    }
    environment.insert("WINEPREFIX", Root.filePath("prefix"));
    environment.insert("WINEARCH", "win64");
    environment.insert("WINEDEBUG", "-all");
    // No Mono or Gecko installer dialogs; no launchers of the machine written for the links.
    environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    return environment;
}

TToolResult TWineSession::Wine(const QStringList& arguments, int timeoutMs) const
{
    return RunTool(Wine64, arguments, Environment(), timeoutMs);
}

bool TWineSession::Start()
{
    // Both folders must exist before the first Wine call, because Environment() points HOME,
    // TMPDIR and WINEPREFIX at them.
    if (!Root.isValid() || !QDir(Root.path()).mkpath("home") || !QDir(Root.path()).mkpath("prefix")) {
        Problem = "cannot make the Wine session's folders";
        return false;
    }
    if (Wine64.isEmpty() || WineServer.isEmpty()) {
        Problem = "Wine 64-bit is not installed (Debian: wine64; tools/install-deps installs it)";
        return false;
    }
    const TToolResult boot = Wine({"wineboot", "--init"}, 180000);
    if (!boot.Ok()) {
        Problem = "wineboot failed: " + boot.Errors;
        return false;
    }
    // wineboot can return while the wineserver is still running; waiting for the server to exit
    // means the prefix has been written out before it is looked at.
    RunTool(WineServer, {"-w"}, Environment(), 120000);
    if (!QFileInfo(UserFolder()).isDir()) {
        Problem = "the Wine prefix has no user folder " + UserFolder();
        return false;
    }

    // A real window manager, as a Windows desktop has: frames, focus on activation.
    WindowManager = std::make_unique<QProcess>();
    WindowManager->setProcessEnvironment(Environment());
    WindowManager->setStandardOutputFile(QProcess::nullDevice());
    WindowManager->setStandardErrorFile(QProcess::nullDevice());
    WindowManager->start(FindProgram("openbox"), {});
    if (!WindowManager->waitForStarted(10000)) {
        Problem = "openbox did not start (Debian: openbox)";
        return false;
    }
    // A started process does not yet manage the display. A window manager announces itself by
    // setting this property on the root window, so it is polled about every 100 ms for up to 20
    // seconds. The output is checked too, since xprop can succeed without finding the property.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const TToolResult check = RunTool(FindProgram("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, Environment());
        if (check.Ok() && check.Output.contains("window id"))
            return true;
        QThread::msleep(100);
    }
    Problem = "openbox did not take the display";
    return false;
}

QString TWineSession::Folder(const QString& name) const
{
    QDir(Root.path()).mkpath(name);
    return Root.filePath(name);
}

QString TWineSession::UnixPath(const QString& windowsPath) const
{
    QString rest = windowsPath.mid(2);
    rest.replace('\\', '/');
    const QString drive = windowsPath.left(2).toUpper();
    if (drive == "C:")
        return Root.filePath("prefix/drive_c") + rest;
    if (drive == "Z:")
        return rest;
    return {};
}

// Uses Z:, which Wine maps to the host's root, so files outside the prefix can be reached. A
// relative path is resolved against the current directory first: "/tmp/a/../b" gives "Z:\tmp\b".
QString TWineSession::WindowsPath(const QString& unixPath)
{
    QString path = QDir::cleanPath(QFileInfo(unixPath).absoluteFilePath());
    path.replace('/', '\\');
    return "Z:" + path;
}

QString TWineSession::UserFolder() const
{
    // Wine names it after the account; "Public" is the folder all users share.
    const QDir users(Root.filePath("prefix/drive_c/users"));
    for (const QString& name : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name != "Public")
            return users.filePath(name);
    // A path that is not expected to exist, so the directory check in Start() fails and its
    // message shows where the folder was sought.
    return users.filePath("missing");
}

// The caller owns the process and must check its state, as a failed launch is not reported here.
// Both output channels go to a numbered file under home, the first being wine-run-1.out, so
// nothing can be read from the returned object.
std::unique_ptr<QProcess> TWineSession::Start(const QString& program, const QStringList& arguments,
                                               const QString& folder)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(Root.filePath(QString("home/wine-run-%1.out").arg(++Runs)));
    process->start(Wine64, QStringList{program} + arguments);
    process->waitForStarted(10000);
    return process;
}

// The process returned is that of Wine's "start" command, which may end before the program it
// opens does.
std::unique_ptr<QProcess> TWineSession::OpenWithShell(const QString& windowsPath, const QString& folder)
{
    return Start("start", {windowsPath}, folder);
}

// "-k" ends the server and the programs attached to it, and "-w" waits until it is gone. The
// prefix stays, so programs can be started again afterwards.
void TWineSession::Kill()
{
    RunTool(WineServer, {"-k"}, Environment(), 20000);
    RunTool(WineServer, {"-w"}, Environment(), 20000);
}

// The key's values as "reg export" writes them (UTF-16, so that every letter stays; the text
// of "reg query" goes through the console's code page): name and value, the default as "@".
std::optional<std::vector<std::pair<QString, QString>>> TWineSession::KeyValues(const QString& key) const
{
    // The counter gives each export its own file name.
    const QString file = Root.filePath(QString("home/export-%1.reg").arg(++Exports));
    if (!Wine({"reg", "export", key, WindowsPath(file), "/y"}).Ok())
        return std::nullopt;
    QFile exported(file);
    if (!exported.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = exported.readAll();
    exported.close();
    QFile::remove(file);
    // The two bytes of the byte order mark are skipped, and the rest is counted in 16-bit units.
    const QString text = bytes.startsWith("\xff\xfe")
                             ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                             : QString::fromUtf8(bytes);
    std::vector<std::pair<QString, QString>> values;
    bool inKey = false;
    for (QString line : text.split('\n')) {
        line.remove('\r');
        if (line.startsWith('[')) {
            // The key's own section only, not the keys below it.
            inKey = line.mid(1, line.size() - 2).section('\\', 1).compare(key.section('\\', 1), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inKey || line.isEmpty())
            continue;
        QString name;
        // Ends up as the position of the "=" sign. For "Path"="x" the closing quote is at 5, so
        // the name is the 4 characters from 1 and the value begins at 7.
        int at = 0;
        if (line.startsWith('@')) {
            name = "@";
            at = 1;
        } else if (line.startsWith('"')) {
            const int close = line.indexOf("\"=");
            name = line.mid(1, close - 1);
            at = close + 1;
        } else {
            continue;
        }
        QString value = line.mid(at + 1);
        if (value.startsWith('"') && value.endsWith('"')) {
            QString plain;
            for (int i = 1; i + 1 < value.size(); ++i) {
                // A backslash escapes the character after it, so "C:\\a" is read as C:\a. The
                // bound keeps the closing quote from being taken as the escaped character.
                if (value[i] == '\\' && i + 2 < value.size())
                    ++i;
                plain += value[i];
            }
            value = plain;
        } else if (value.startsWith("dword:")) {
            // Leading zeros are dropped: dword:0000001f becomes 0x1f. Other types keep the text of
            // the export.
            value = "0x" + QString::number(value.mid(6).toUInt(nullptr, 16), 16);
        }
        values.emplace_back(name, value);
    }
    return values;
}

// Exports the whole key on each call. An empty optional means either that the export failed or
// that the key has no such value; a value that is present but empty comes back as an empty string.
std::optional<QString> TWineSession::RegistryValue(const QString& key, const QString& name) const
{
    const auto values = KeyValues(key);
    if (!values)
        return std::nullopt;
    for (const auto& [found, value] : *values)
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

std::optional<QString> TWineSession::RegistryDefault(const QString& key) const
{
    return RegistryValue(key, "@");
}

bool TWineSession::RegistryKeyExists(const QString& key) const
{
    return Wine({"reg", "query", key}).Ok();
}

void TWineSession::Stop()
{
    // Without system.reg the prefix was never set up, so there is no server to end. This lets the
    // destructor call Stop() even when Start() failed early or was never called.
    if (Root.isValid() && !WineServer.isEmpty() && QFileInfo(Root.filePath("prefix/system.reg")).exists()) {
        RunTool(WineServer, {"-k"}, Environment(), 20000);
        RunTool(WineServer, {"-w"}, Environment(), 20000);
    }
}
