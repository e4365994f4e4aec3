// The real program: a second start ends at once, silently, and leaves the first one running.
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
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
}  // namespace

TEST(StartUp, a_second_start_ends_at_once_with_code_0_and_leaves_the_first_running)
{
    QTemporaryDir home;
    const QString game = QCoreApplication::applicationDirPath() + "/Mosavel";
    QProcess first;
    first.setProcessEnvironment(GameEnvironment(home.path()));
    first.start(game, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first instance holds its lock once it runs.
    const QString lock = home.path() + "/Mutex_ProgramInstance_Mosavel";
    for (int i = 0; i < 200 && !QFile::exists(lock); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(lock));
    QThread::msleep(300);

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
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + "/" + c.fileName;
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/Mosavel", program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

        QProcess process;
        process.setProcessEnvironment(GameEnvironment(home.path()));
        process.start(program, c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        const QString lock = home.path() + "/Mutex_ProgramInstance_Mosavel";
        for (int i = 0; i < 200 && !QFile::exists(lock); ++i)
            QThread::msleep(50);
        QThread::msleep(1500);
        EXPECT_EQ(process.state(), QProcess::Running) << c.fileName;
        EXPECT_EQ(QDir(folder + "/MosavelGames").exists(), c.game) << c.fileName;
        process.terminate();
        process.waitForFinished(10000);
    }
}
