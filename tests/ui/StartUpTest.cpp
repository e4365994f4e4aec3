// The real program: a second start ends at once, silently, and leaves the first one running.
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QProcessEnvironment GameEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : UserFolderVariables)
        environment.insert(name, home);
    return environment;
}

// A copy of the built program under its name in a folder of the test's own: a program run in
// the build's bin folder would make its games folder there and read a stray options file.
QString CopyOfProgram(const QString& folder, const QString& fileName)
{
    if (!QDir().mkpath(folder))
        return {};
    const QString program = folder + "/" + fileName;
    if (!QFile::copy(QCoreApplication::applicationDirPath() + "/Mosavel", program))
        return {};
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

// Waits (bounded) until one of the paths exists; the one that does, or an empty text.
QString WaitForOneOf(const QStringList& paths, QProcess& process)
{
    QString found;
    return QTest::qWaitFor(
        [&] {
            for (const QString& path : paths)
                if (QFileInfo::exists(path))
                    found = path;
            return !found.isEmpty() || process.state() == QProcess::NotRunning;
        },
        20000)
               ? found
               : QString();
}
}  // namespace

TEST(StartUp, a_second_start_ends_at_once_with_code_0_and_leaves_the_first_running)
{
    QTemporaryDir home;
    const QString game = CopyOfProgram(home.path() + "/dist", "Mosavel");
    ASSERT_FALSE(game.isEmpty());
    QProcess first;
    first.setProcessEnvironment(GameEnvironment(home.path()));
    first.start(game, {});
    ASSERT_TRUE(first.waitForStarted());
    // The games folder is made by the game window, after the instance lock is held.
    const QString games = home.path() + "/dist/MosavelGames";
    ASSERT_EQ(WaitForOneOf({games}, first), games);

    QProcess second;
    second.setProcessEnvironment(GameEnvironment(home.path()));
    second.start(game, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "");
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(10000);
}

// The same program is its own installer: named "Install" (any letter case), or started with
// "/Uninstall", it shows the installer window instead of the game, which would make its games
// folder beside itself at start.
TEST(StartUp, the_program_name_or_the_uninstall_argument_choose_the_installer)
{
    const struct {
        const char* fileName;
        QStringList arguments;
        bool game;
    } cases[] = {
        {"Mosavel", {}, true},
        {"Install", {}, false},
        {"INSTALL", {}, false},
        {"Mosavel", {"/uninstall"}, false},
        {"Installer", {}, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        const QString folder = home.path() + "/dist";
        const QString program = CopyOfProgram(folder, c.fileName);
        ASSERT_FALSE(program.isEmpty());

        QProcess process;
        process.setProcessEnvironment(GameEnvironment(home.path()));
        process.start(program, c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        // Each window leaves a sign as it is made: the game its games folder beside the
        // program, the installer the default folder of programs it offers.
        const QString games = folder + "/MosavelGames";
        const QString programs = home.path() + "/.local/opt";
        const QString sign = WaitForOneOf({games, programs}, process);
        EXPECT_EQ(process.state(), QProcess::Running) << c.fileName;
        EXPECT_EQ(sign, c.game ? games : programs) << c.fileName;
        EXPECT_EQ(QDir(games).exists(), c.game) << c.fileName;
        process.terminate();
        process.waitForFinished(10000);
    }
}

// "--help" and "--version" answer on the standard output and end with 0, before anything of
// the game starts (no games folder, no window, no instance).
TEST(StartUp, help_and_version_print_the_usage_and_the_release_and_end_with_0)
{
    QTemporaryDir home;
    const QString folder = home.path() + "/dist";
    const QString program = CopyOfProgram(folder, "Mosavel");
    ASSERT_FALSE(program.isEmpty());
    const struct {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{"--help"}, {"Usage: " + program + " [options] [file]", "--help-topic <N>", "--version", "file "}},
        {{"-h"}, {"Usage: ", "--help-topic <N>"}},
        {{"--version"}, {QString("Mosavel ") + MOSAVEL_PROGRAM_VERSION + "\n"}},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.setProcessEnvironment(GameEnvironment(home.path()));
        process.start(program, c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000)) << c.arguments.join(' ').toStdString();
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        for (const QString& text : c.expected)
            EXPECT_TRUE(output.contains(text)) << text.toStdString() << " not in:\n" << output.toStdString();
        EXPECT_FALSE(QDir(folder + "/MosavelGames").exists()) << "the game started";
    }
}
