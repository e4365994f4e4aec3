// The Debian package as a player gets it: its files checked by the desktop's own validators
// and lintian, then installed for real with dpkg, the installed game started from its
// launcher's command line under an X server of the test's own as a player without
// privileges (so /usr is not writable for it), saved games handed to it closed and running,
// its help launcher, the purge that must leave nothing behind in /usr, and the player's best
// results, which outlive removing, purging and installing the game again.
//
// Installing changes the machine: that part runs only as root, one run at a time (a lock
// file), and never when a mosavel package was installed before the test began.
#include "../e2e/Desktop.h"
#include "../e2e/SavedGame.h"
#include "../e2e/ToolRun.h"
#include "../e2e/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <iostream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <string>
#include <unistd.h>

namespace {
constexpr uid_t PlayerId = 65534;  // nobody
constexpr int StartTimeoutMs = 30000;
constexpr int DpkgTimeoutMs = 300000;
const char* const GameWindowPattern = "Mosavel( game| - .*)?";
const QString DesktopFile = "/usr/share/applications/org.example.mosavel.desktop";

QString PackagePath()
{
    const QStringList found = QDir(MOSAVEL_PACKAGE_DIR).entryList({"mosavel_*.deb"}, QDir::Files, QDir::Time);
    return found.isEmpty() ? QString() : QDir(MOSAVEL_PACKAGE_DIR).filePath(found.first());
}

QProcessEnvironment Plain()
{
    return QProcessEnvironment::systemEnvironment();
}

// The Exec line of a group of the installed launcher, split as the desktop splits it (the
// launcher's lines hold no quotes), with %f given the file or dropped.
QStringList ExecLine(const QString& group, const QString& file)
{
    QFile launcher(DesktopFile);
    if (!launcher.open(QIODevice::ReadOnly))
        return {};
    QString current;
    for (const QString& line : QString::fromUtf8(launcher.readAll()).split('\n')) {
        if (line.startsWith('['))
            current = line;
        else if (current == group && line.startsWith("Exec=")) {
            QStringList words = line.mid(5).split(' ', Qt::SkipEmptyParts);
            for (int i = words.size() - 1; i >= 0; --i)
                if (words[i] == "%f") {
                    if (file.isEmpty())
                        words.removeAt(i);
                    else
                        words[i] = file;
                }
            return words;
        }
    }
    return {};
}

bool IsInstalled()
{
    const TToolResult status = RunTool("dpkg-query", {"-W", "-f=${Status}", "mosavel"}, Plain());
    return status.Ok() && status.Output.contains("installed") && !status.Output.contains("not-installed");
}

// dpkg with its arguments, waiting while another program holds the package database.
TToolResult Dpkg(const QStringList& arguments)
{
    const QDeadlineTimer deadline(DpkgTimeoutMs);
    for (;;) {
        const TToolResult result = RunTool("dpkg", arguments, Plain(), DpkgTimeoutMs);
        const bool locked = result.Errors.contains("lock");
        if (!locked || deadline.hasExpired())
            return result;
        QThread::msleep(500);
    }
}

// The player's home: owned by the player, reachable through a folder anyone may enter.
class PlayerHome {
public:
    PlayerHome()
    {
        QFile::setPermissions(Root.path(), QFile::permissions(Root.path()) | QFile::ExeOther | QFile::ReadOther);
        for (const char* folder : {"home", "home/run", "home/tmp"})
            QDir(Root.path()).mkpath(folder);
        for (const char* folder : {"home", "home/run", "home/tmp"})
            if (chown(Root.filePath(folder).toLocal8Bit().constData(), PlayerId, PlayerId) != 0)
                Problem = "cannot give the home to the player";
        QFile::setPermissions(Root.filePath("home/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Path(const QString& name = {}) const { return Root.filePath("home/" + name); }
    bool WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        file.close();
        return written && chown(Path(name).toLocal8Bit().constData(), PlayerId, PlayerId) == 0;
    }
    QProcessEnvironment Environment(const QString& display) const
    {
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/games");
        environment.insert("HOME", Path());
        environment.insert("XDG_RUNTIME_DIR", Path("run"));
        environment.insert("TMPDIR", Path("tmp"));
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LANG", "C.UTF-8");
        return environment;
    }
    QString Problem;

private:
    QTemporaryDir Root;
};

// A program started as the player, without privileges.
class PlayerRun {
public:
    PlayerRun(const QStringList& command, const QProcessEnvironment& environment, const QString& workingFolder)
    {
        Process.setProcessEnvironment(environment);
        Process.setWorkingDirectory(workingFolder);
        Process.setProcessChannelMode(QProcess::MergedChannels);
        Process.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(PlayerId) != 0 || setuid(PlayerId) != 0)
                _exit(126);
        });
        if (!command.isEmpty())
            Process.start(command.first(), command.mid(1));
        Process.waitForStarted(10000);
    }
    ~PlayerRun()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(10000);
        }
    }
    bool Ended(int timeoutMs) { return Process.state() == QProcess::NotRunning || Process.waitForFinished(timeoutMs); }
    int ExitCode() const { return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1; }
    QString Output() { return QString::fromLocal8Bit(Process.readAll()); }
    bool Running() const { return Process.state() == QProcess::Running; }

private:
    QProcess Process;
};

// The visible windows whose whole name matches.
int CountWindows(const TVirtualDisplay& display, const TDesktop& desktop, const QString& pattern)
{
    const TToolResult found =
        RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", pattern}, display.ToolEnvironment());
    int count = 0;
    for (const QString& line : found.Output.split('\n', Qt::SkipEmptyParts))
        if (QRegularExpression("^(?:" + pattern + ")$").match(desktop.WindowName(line.trimmed().toULong())).hasMatch())
            ++count;
    return count;
}

// Distinct colours inside the rectangle: a window that shows a picture has many, an empty one few.
int ColoursIn(const QImage& shot, const QRect& rect)
{
    QSet<QRgb> colours;
    const QRect inside = rect.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2)
            colours.insert(shot.pixel(x, y));
    return int(colours.size());
}

bool Exists(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}
}  // namespace

TEST(Package, passes_the_desktop_validators_and_lintian)
{
    const QString package = PackagePath();
    ASSERT_FALSE(package.isEmpty()) << "no package in " MOSAVEL_PACKAGE_DIR "; make package builds it";
    QTemporaryDir unpacked;
    ASSERT_TRUE(RunTool("dpkg-deb", {"-x", package, unpacked.path()}, Plain()).Ok());

    const TToolResult desktop =
        RunTool("desktop-file-validate", {unpacked.filePath("usr/share/applications/org.example.mosavel.desktop")}, Plain());
    EXPECT_TRUE(desktop.Ok()) << desktop.Output.toStdString() << desktop.Errors.toStdString();
    const TToolResult metainfo = RunTool(
        "appstreamcli", {"validate", "--no-net", unpacked.filePath("usr/share/metainfo/org.example.mosavel.metainfo.xml")},
        Plain(), 60000);
    EXPECT_TRUE(metainfo.Ok()) << metainfo.Output.toStdString() << metainfo.Errors.toStdString();
    const TToolResult mime = RunTool("xmllint", {"--noout", unpacked.filePath("usr/share/mime/packages/mosavel-game.xml")}, Plain());
    EXPECT_TRUE(mime.Ok()) << mime.Errors.toStdString();

    const TToolResult lintian = RunTool("lintian", {"--tag-display-limit", "0", package}, Plain(), 600000);
    ASSERT_TRUE(lintian.Finished) << "lintian did not finish";
    std::cout << "lintian:\n" << lintian.Output.toStdString();
    EXPECT_FALSE(QRegularExpression("^E: ", QRegularExpression::MultilineOption).match(lintian.Output).hasMatch())
        << lintian.Output.toStdString();

    // Every size of both icons, and the scalable ones.
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"}) {
        const QImage icon(unpacked.filePath(QString("usr/share/icons/hicolor/%1/apps/mosavel.png").arg(size)));
        const QImage fileIcon(
            unpacked.filePath(QString("usr/share/icons/hicolor/%1/mimetypes/application-x-mosavel-game.png").arg(size)));
        EXPECT_EQ(QString("%1x%2").arg(icon.width()).arg(icon.height()), size);
        EXPECT_EQ(QString("%1x%2").arg(fileIcon.width()).arg(fileIcon.height()), size);
    }
    EXPECT_TRUE(QFile::exists(unpacked.filePath("usr/share/icons/hicolor/scalable/apps/mosavel.svg")));
    EXPECT_TRUE(QFile::exists(unpacked.filePath("usr/share/icons/hicolor/scalable/mimetypes/application-x-mosavel-game.svg")));
}

namespace {
// Tests that install the package into this machine: as root, with the package built and an X
// server to play on; one run at a time on this machine, and never over a package the machine had.
class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "installing the package into this machine needs root";
        package = PackagePath();
        ASSERT_FALSE(package.isEmpty()) << "no package in " MOSAVEL_PACKAGE_DIR "; make package builds it";
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (FindProgram(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        const char* const lockFolder = QFileInfo("/run/lock").isDir() ? "/run/lock" : "/tmp";
        lock = open((std::string(lockFolder) + "/mosavel-package-test.lock").c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        if (IsInstalled())
            GTEST_SKIP() << "a mosavel package is installed on this machine; the test leaves it alone";
    }
    void TearDown() override
    {
        if (lock >= 0)
            close(lock);
    }

    QString package;
    int lock = -1;
};
}  // namespace

TEST_F(InstalledPackage, installed_game_opens_saved_games_and_leaves_nothing_behind)
{

    const TToolResult installed = Dpkg({"-i", package});
    ASSERT_TRUE(installed.Ok()) << installed.Output.toStdString() << installed.Errors.toStdString();
    struct Purge {
        ~Purge()
        {
            if (IsInstalled())
                Dpkg({"--purge", "mosavel"});
        }
    } purgeOnFailure;
    const TToolResult listed = RunTool("dpkg", {"-L", "mosavel"}, Plain());
    ASSERT_TRUE(listed.Ok());
    const QStringList files = listed.Output.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(files.contains("/usr/bin/mosavel"));
    EXPECT_TRUE(QFileInfo("/usr/bin/mosavel").isExecutable());
    // The MIME database learnt the game files' type from the package's file.
    EXPECT_TRUE(QFile::exists("/usr/share/mime/application/x-mosavel-game.xml"));

    PlayerHome home;
    ASSERT_TRUE(home.Problem.isEmpty()) << home.Problem.toStdString();
    const QString first = home.Path("First.mvg");
    const QString second = home.Path("Second game.mvg");
    ASSERT_TRUE(home.WriteFile("First.mvg", SavedGameText("/usr/share/mosavel/Pictures/Sunset.jpg")));
    ASSERT_TRUE(home.WriteFile("Second game.mvg", SavedGameText("/usr/share/mosavel/Pictures/Tiles.jpg")));

    // The file type by its content alone, as a file manager finds it for a file without the
    // extension.
    ASSERT_TRUE(home.WriteFile("renamed", SavedGameText("/usr/share/mosavel/Pictures/Sunset.jpg")));
    if (!FindProgram("gio").isEmpty()) {
        const TToolResult type = RunTool("gio", {"info", "-a", "standard::content-type", home.Path("renamed")}, Plain());
        EXPECT_TRUE(type.Output.contains("application/x-mosavel-game")) << type.Output.toStdString();
    }

    // The file managers' thumbnailer, as its entry runs it.
    {
        QFile entry("/usr/share/thumbnailers/mosavel.thumbnailer");
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        const auto exec = QRegularExpression("^Exec=(.*)$", QRegularExpression::MultilineOption).match(text);
        ASSERT_TRUE(exec.hasMatch()) << text.toStdString();
        ASSERT_TRUE(text.contains("MimeType=application/x-mosavel-game;"));
        QStringList command = exec.captured(1).split(' ', Qt::SkipEmptyParts);
        command.replaceInStrings("%s", "128").replaceInStrings("%i", first).replaceInStrings("%o", home.Path("thumbnail.png"));
        PlayerRun thumbnailer(command, home.Environment({}), home.Path());
        ASSERT_TRUE(thumbnailer.Ended(StartTimeoutMs));
        EXPECT_EQ(thumbnailer.ExitCode(), 0) << thumbnailer.Output().toStdString();
        const QImage thumbnail(home.Path("thumbnail.png"), "PNG");
        EXPECT_EQ(thumbnail.size(), QSize(126, 96)) << "a 3 x 2 board of a 4:3 picture in 128 pixels";
        QDir().mkpath(MOSAVEL_PACKAGE_SHOTS);
        thumbnail.save(QDir(MOSAVEL_PACKAGE_SHOTS).filePath("thumbnail.png"));
    }

    TVirtualDisplay display;
    ASSERT_TRUE(display.Start()) << display.Failure().toStdString();
    const QString shots = QDir(MOSAVEL_PACKAGE_SHOTS).absolutePath();
    QDir().mkpath(shots);
    TDesktop desktop(display.Name(), display.ToolEnvironment(), shots);
    const QProcessEnvironment environment = home.Environment(display.Name());

    // A double click on a saved game while no game runs: the launcher's line with the file.
    const QStringList openFirst = ExecLine("[Desktop Entry]", first);
    ASSERT_EQ(openFirst.value(0), "mosavel");
    PlayerRun game(openFirst, environment, home.Path());
    ASSERT_TRUE(game.Running()) << game.Output().toStdString();
    const auto window = desktop.WaitForWindow("Mosavel - " + QRegularExpression::escape(first), StartTimeoutMs);
    ASSERT_TRUE(window) << "no game window with the saved game; output: " << game.Output().toStdString();
    const QRect frame = desktop.WindowGeometry(*window);
    EXPECT_GT(ColoursIn(desktop.Screenshot("first-game"), frame), 1000) << "the window shows no picture";

    // The same while it runs: the file goes to the running game, no second window.
    {
        PlayerRun again(ExecLine("[Desktop Entry]", second), environment, home.Path());
        ASSERT_TRUE(again.Ended(StartTimeoutMs));
        EXPECT_EQ(again.ExitCode(), 0) << again.Output().toStdString();
    }
    EXPECT_TRUE(desktop.WaitForWindowName(*window, "Mosavel - " + second)) << desktop.WindowName(*window).toStdString();
    EXPECT_EQ(CountWindows(display, desktop, GameWindowPattern), 1);
    desktop.Screenshot("second-game");

    // A start without a file only comes to the front.
    {
        PlayerRun again(ExecLine("[Desktop Entry]", {}), environment, home.Path());
        ASSERT_TRUE(again.Ended(StartTimeoutMs));
        EXPECT_EQ(again.ExitCode(), 0);
    }
    EXPECT_EQ(desktop.WindowName(*window), "Mosavel - " + second);
    EXPECT_EQ(CountWindows(display, desktop, GameWindowPattern), 1);

    // The help launcher opens the game's own help window.
    {
        const QStringList help = ExecLine("[Desktop Action Help]", {});
        ASSERT_EQ(help.value(0), "mosavel");
        PlayerRun again(help, environment, home.Path());
        ASSERT_TRUE(again.Ended(StartTimeoutMs));
        EXPECT_EQ(again.ExitCode(), 0);
    }
    EXPECT_TRUE(desktop.WaitForWindow("Mosavel Help", StartTimeoutMs)) << "no help window";
    desktop.Screenshot("help");

    ASSERT_TRUE(desktop.RequestClose(*window));
    ASSERT_TRUE(game.Ended(StartTimeoutMs)) << "the game did not close";
    EXPECT_EQ(game.ExitCode(), 0) << game.Output().toStdString();

    // /usr is not the player's: the files went to the player's XDG folders.
    EXPECT_TRUE(QFileInfo(home.Path(".config/Mosavel/Mosavel.ini")).isFile());
    EXPECT_TRUE(QFileInfo(home.Path(".local/share/Mosavel/MosavelGames")).isDir());
    for (const char* beside : {"/usr/games/Mosavel.ini", "/usr/games/MosavelGames", "/usr/bin/Mosavel.ini",
                               "/usr/bin/MosavelGames", "/usr/games/Errors.log"})
        EXPECT_FALSE(Exists(beside)) << beside;

    // Purged, nothing of the package stays in /usr.
    const TToolResult purged = Dpkg({"--purge", "mosavel"});
    ASSERT_TRUE(purged.Ok()) << purged.Errors.toStdString();
    for (const QString& file : files) {
        if (file.startsWith("/usr/") && !QFileInfo(file).isDir()) {
            EXPECT_FALSE(Exists(file)) << file.toStdString();
        }
    }
    for (const char* folder : {"/usr/share/mosavel", "/usr/share/doc/mosavel", "/usr/share/mime/application/x-mosavel-game.xml"})
        EXPECT_FALSE(Exists(folder)) << folder;
}

namespace {
// A saved game one move from solved: a board of three columns and two rows on the picture,
// the pieces of cells 0 and 1 swapped.
QByteArray OneMoveFromSolved(const QString& picture)
{
    QByteArray text = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=0\r\nPictureTitle=" + picture.toUtf8() +
                      "\r\nResultedColumns=3\r\nResultedRows=2\r\nMovesCount=4\r\nWrongMoves=1\r\n\r\n[Map]\r\n";
    const int pieces[] = {1, 0, 2, 3, 4, 5};
    for (int n = 0; n < 6; ++n)
        text += QString("C%1=%2\r\nR%1=%3\r\nFH%1=FALSE\r\nFV%1=FALSE\r\n").arg(n).arg(pieces[n] % 3).arg(pieces[n] / 3).toUtf8();
    return text;
}

QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The file's text once it holds the wanted line, or what it held at the deadline.
QString WaitForLine(const QString& path, const QString& line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QString text;
    do {
        text = FileText(path);
        if (text.split(QRegularExpression("\r?\n")).contains(line))
            return text;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return text;
}
}  // namespace

// Best results are the player's: kept in the player's data folder, which dpkg never touches,
// so that removing, purging and installing the game again finds them and goes on counting.
TEST_F(InstalledPackage, best_results_survive_removing_purging_and_installing_again)
{
    struct Purge {
        ~Purge()
        {
            if (IsInstalled())
                Dpkg({"--purge", "mosavel"});
        }
    } purgeOnFailure;

    PlayerHome home;
    ASSERT_TRUE(home.Problem.isEmpty()) << home.Problem.toStdString();
    const QString game = home.Path("Nearly solved.mvg");
    ASSERT_TRUE(home.WriteFile("Nearly solved.mvg", OneMoveFromSolved("/usr/share/mosavel/Pictures/Sunset.jpg")));
    const QString results = home.Path(".local/share/Mosavel/BestResults.ini");
    TVirtualDisplay display;
    ASSERT_TRUE(display.Start()) << display.Failure().toStdString();
    const QString shots = QDir(MOSAVEL_PACKAGE_SHOTS).absolutePath();
    QDir().mkpath(shots);
    TDesktop desktop(display.Name(), display.ToolEnvironment(), shots);

    // Installed, the saved game opened and solved from the keyboard by its last move: the
    // cursor starts on cell 0, whose piece belongs on cell 1.
    const auto installAndSolve = [&](const QString& shot, const QString& gamesLine) {
        const TToolResult installed = Dpkg({"-i", package});
        ASSERT_TRUE(installed.Ok()) << installed.Output.toStdString() << installed.Errors.toStdString();
        PlayerRun run(ExecLine("[Desktop Entry]", game), home.Environment(display.Name()), home.Path());
        ASSERT_TRUE(run.Running()) << run.Output().toStdString();
        const auto window = desktop.WaitForWindow("Mosavel - " + QRegularExpression::escape(game), StartTimeoutMs);
        ASSERT_TRUE(window) << "no game window; output: " << run.Output().toStdString();
        const QDeadlineTimer shown(StartTimeoutMs);
        while (ColoursIn(desktop.Screenshot(shot + "-loaded"), desktop.WindowGeometry(*window)) <= 1000 &&
               !shown.hasExpired())
            QThread::msleep(200);
        ASSERT_TRUE(desktop.Focus(*window));
        for (const char* key : {"Return", "Right", "Return"})
            ASSERT_TRUE(desktop.Key(key));
        const QString text = WaitForLine(results, gamesLine, StartTimeoutMs);
        desktop.Screenshot(shot + "-solved");
        ASSERT_TRUE(text.split(QRegularExpression("\r?\n")).contains(gamesLine))
            << "no result written; the file holds:\n" << text.toStdString() << "output: " << run.Output().toStdString();
    };

    installAndSolve("results-first", "Games=1");
    const QString first = FileText(results);
    // The same board of the same picture: one record.
    EXPECT_EQ(first.count("Picture="), 1) << first.toStdString();
    EXPECT_TRUE(first.contains("Columns=3") && first.contains("Rows=2")) << first.toStdString();

    const TToolResult removed = Dpkg({"--remove", "mosavel"});
    ASSERT_TRUE(removed.Ok()) << removed.Errors.toStdString();
    EXPECT_EQ(FileText(results), first) << "removing the game changed the player's results";
    const TToolResult purged = Dpkg({"--purge", "mosavel"});
    ASSERT_TRUE(purged.Ok()) << purged.Errors.toStdString();
    ASSERT_FALSE(IsInstalled());
    EXPECT_EQ(FileText(results), first) << "purging the game changed the player's results";

    // Installed again, the game reads the record and counts the next game into it: a record
    // it could not read would have been set aside and started anew at one game.
    installAndSolve("results-again", "Games=2");
    const QString again = FileText(results);
    EXPECT_EQ(again.count("Picture="), 1) << again.toStdString();
    EXPECT_EQ(QDir(home.Path(".local/share/Mosavel")).entryList({"BestResults*"}, QDir::Files).size(), 1)
        << "a results file was set aside";
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
