// SIGKILL of the real game window at any moment of play, of a save or of the resume write:
// the next start resumes the board as it was, or as it was one change before, and the saved
// game file is whole.
#include "TestPictures.h"
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// All the user folder variables point to the test's own folder, so the killed and the resumed
// process find the same files and the user's real ones are left alone. The offscreen platform
// needs no display.
QProcessEnvironment ProbeEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : UserFolderVariables)
        environment.insert(name, home);
    return environment;
}

QString Probe()
{
    return QCoreApplication::applicationDirPath() + "/mosavel_resume_probe";
}

// The complete lines the probe has written so far, read until `enough` holds or the deadline.
template <class Enough>
void ReadLines(QProcess& probe, std::vector<std::string>& lines, QByteArray& partial, Enough enough, int deadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!enough() && !deadline.hasExpired()) {
        // Waits in slices of 1 to 50 ms, so that the condition and the deadline are looked at
        // again between them: 5000 ms left gives a wait of 50, 20 ms left a wait of 20.
        probe.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 50))));
        partial += probe.readAllStandardOutput();
        // A chunk may end in the middle of a line; the rest stays in `partial` until a later read
        // completes it.
        for (qsizetype end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n')) {
            lines.push_back(partial.left(end).toStdString());
            partial.remove(0, end + 1);
        }
        if (probe.state() == QProcess::NotRunning)
            break;
    }
}
}  // namespace

TEST(ResumeKill, a_killed_game_resumes_with_at_most_its_last_change_lost)
{
    // A fixed seed gives the same delays before the kill in each run.
    std::mt19937 random(14);
    const int statesBeforeKill[] = {2, 3, 5, 6, 9, 11};
    for (const int states : statesBeforeKill) {
        SCOPED_TRACE("killed after " + std::to_string(states) + " changes");
        QTemporaryDir home;
        const QString picture = home.filePath("Lake.png");
        ASSERT_TRUE(QImageWriter(picture, "png").write(TestPictures::GradientPicture(800, 600)));

        QProcess player;
        player.setProcessEnvironment(ProbeEnvironment(home.path()));
        player.start(Probe(), {"play", home.path(), picture});
        ASSERT_TRUE(player.waitForStarted());
        std::vector<std::string> lines;
        QByteArray partial;
        const auto stateCount = [&] {
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("state ", 0) == 0; });
        };
        ReadLines(player, lines, partial, [&] { return stateCount() >= states; }, 60000);
        ASSERT_GE(stateCount(), states) << "the probe did not play";
        // A moment anywhere within the next change: during play, a save or a resume write.
        const int withinChange = int(random() % 150);
        // The condition never holds, so this spends the whole 0 to 149 ms, still reading what the
        // probe writes.
        ReadLines(player, lines, partial, [] { return false; }, withinChange);
        player.kill();  // SIGKILL
        ASSERT_TRUE(player.waitForFinished(10000));
        // Lines written just before the kill may still be unread. Without them the last board
        // known here would be older than the last one reported. A line the kill cut short has no
        // line end and is left out.
        partial += player.readAllStandardOutput();
        for (qsizetype end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n')) {
            lines.push_back(partial.left(end).toStdString());
            partial.remove(0, end + 1);
        }
        std::vector<std::string> boards;
        for (const std::string& line : lines)
            if (line.rfind("state ", 0) == 0)
                boards.push_back(line.substr(6));
        // The check below looks at the last two boards.
        ASSERT_GE(boards.size(), 2u);

        QProcess resumed;
        resumed.setProcessEnvironment(ProbeEnvironment(home.path()));
        resumed.start(Probe(), {"resume", home.path()});
        ASSERT_TRUE(resumed.waitForFinished(60000));
        // The probe reports the resumed board, the state of the saved game file and the number of
        // error reports, a line each.
        const QList<QByteArray> report = resumed.readAllStandardOutput().split('\n');
        ASSERT_GE(report.size(), 3) << resumed.readAllStandardError().toStdString();
        const std::string board = report[0].toStdString();
        ASSERT_EQ(board.rfind("resumed ", 0), 0u) << board;
        const std::string resumedBoard = board.substr(8);
        // After boards A, B and C, resuming C or B passes; A would mean that two changes were
        // lost.
        EXPECT_TRUE(resumedBoard == boards.back() || resumedBoard == boards[boards.size() - 2])
            << "resumed " << resumedBoard << "\nlast    " << boards.back() << "\nbefore  " << boards[boards.size() - 2];
        EXPECT_NE(report[1], "gamefile failed") << "a killed save left a broken game file";
        EXPECT_EQ(report[2], "reports 0");
    }
}
