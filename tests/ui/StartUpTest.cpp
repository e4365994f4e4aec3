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
