// SIGKILL of the real game window during a play drawn at random (the seed is printed, and
// MOSAVEL_RESUME_KILL_SEED plays the same again): the next start resumes the game as the
// window showed it (board, counters, undos, Undo and Redo, caption, the mark on show, the two
// boxes) and the clock within a second; killed at any moment, at most the last change is lost;
// killed once a change's write is made, nothing is; killed at each step inside a write of the
// resume file or of a save, the file is the one before or the one after, whole.
#include "TestPictures.h"
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int DeadlineMs = 60000;
// A resumed clock may lag the clock at the kill by this much at most.
constexpr int64_t ClockLossMs = 1000;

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

uint32_t TestSeed()
{
    static const uint32_t seed = [] {
        const char* given = std::getenv("MOSAVEL_RESUME_KILL_SEED");
        const uint32_t chosen = given ? uint32_t(std::strtoul(given, nullptr, 10)) : std::random_device{}();
        std::printf("ResumeKill plays with seed %u (MOSAVEL_RESUME_KILL_SEED=%u plays the same again)\n", chosen,
                    chosen);
        return chosen;
    }();
    return seed;
}

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// What the next start shows of a state: a game in play comes back; a picture in order or a
// solved game leaves nothing to resume.
std::string ResumedOf(const std::string& state)
{
    return StartsWith(state, "P ") ? state : "none";
}

// One run of the probe's play in a home of its own, its lines read as they come.
class TPlay {
public:
    TPlay(uint32_t seed, const QStringList& options)
    {
        Picture = Home.filePath("Lake.png");
        QImageWriter(Picture, "png").write(TestPictures::GradientPicture(800, 600));
        Process.setProcessEnvironment(ProbeEnvironment(Home.path()));
        Process.start(Probe(), QStringList{"play", Home.path(), Picture, QString::number(seed)} + options);
        Process.waitForStarted();
    }
    ~TPlay()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(10000);
        }
    }

    // Reads until `enough` holds for the lines so far, or the deadline; whether it held.
    bool ReadUntil(const std::function<bool()>& enough, int deadlineMs = DeadlineMs)
    {
        QDeadlineTimer deadline(deadlineMs);
        while (!enough() && !deadline.hasExpired() && Process.state() != QProcess::NotRunning) {
            Process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
            Take();
        }
        return enough();
    }
    // The next change, in the settled play: once for each "settled".
    void Go()
    {
        if (Lines_.size() == WentAt)
            return;
        WentAt = Lines_.size();
        Process.write("go\n");
    }
    void Kill()
    {
        Process.kill();  // SIGKILL
        Process.waitForFinished(10000);
        Take();
    }

    const std::vector<std::string>& Lines() const { return Lines_; }
    std::string Last() const { return Lines_.empty() ? std::string() : Lines_.back(); }
    // The states printed so far, without their kind.
    std::vector<std::string> States() const
    {
        std::vector<std::string> states;
        for (const std::string& line : Lines_)
            if (StartsWith(line, "state "))
                states.push_back(line.substr(line.find(' ', 6) + 1));
        return states;
    }
    std::string LastKind() const
    {
        for (auto line = Lines_.rbegin(); line != Lines_.rend(); ++line)
            if (StartsWith(*line, "state "))
                return line->substr(6, line->find(' ', 6) - 6);
        return {};
    }
    // The line before the last one that is not a clock's.
    std::string LastEvent() const
    {
        for (size_t k = Lines_.size(); k-- > 1;)
            if (!StartsWith(Lines_[k - 1], "clock "))
                return Lines_[k - 1];
        return {};
    }
    int64_t LastClock() const
    {
        for (auto line = Lines_.rbegin(); line != Lines_.rend(); ++line)
            if (StartsWith(*line, "clock "))
                return std::stoll(line->substr(6));
        return 0;
    }
    QString HomePath() const { return Home.path(); }

private:
    void Take()
    {
        Partial += Process.readAllStandardOutput();
        for (qsizetype end = Partial.indexOf('\n'); end >= 0; end = Partial.indexOf('\n')) {
            Lines_.push_back(Partial.left(end).toStdString());
            Partial.remove(0, end + 1);
        }
    }

    QTemporaryDir Home;
    QString Picture;
    QProcess Process;
    std::vector<std::string> Lines_;
    QByteArray Partial;
    size_t WentAt = 0;
};

struct TResumed {
    std::string State;  // "none" when nothing was resumed
    int64_t Clock = -1;
    std::string GameFile;
    std::string Reports;
    std::string Errors;
};

// The next start in that home, as the probe reports it.
TResumed Resume(const QString& home)
{
    QProcess resumed;
    resumed.setProcessEnvironment(ProbeEnvironment(home));
    resumed.start(Probe(), {"resume", home});
    TResumed result;
    if (!resumed.waitForFinished(DeadlineMs))
        return result;
    const QList<QByteArray> report = resumed.readAllStandardOutput().split('\n');
    result.Errors = resumed.readAllStandardError().toStdString();
    if (report.size() < 4 || !report[0].startsWith("resumed ") || !report[1].startsWith("clock "))
        return result;
    result.State = report[0].mid(8).toStdString();
    result.Clock = report[1].mid(6).toLongLong();
    result.GameFile = report[2].toStdString();
    result.Reports = report[3].toStdString();
    return result;
}

void ExpectResumedClock(const TResumed& resumed, int64_t clockAtKill)
{
    if (resumed.State == "none")
        return;  // nothing to resume, no clock
    EXPECT_GE(resumed.Clock, clockAtKill - ClockLossMs) << "the clock lost more than a second";
    EXPECT_LE(resumed.Clock, clockAtKill + ClockLossMs) << "the clock gained";
}
}  // namespace

TEST(ResumeKill, killed_at_any_moment_of_play_a_game_resumes_with_at_most_its_last_change_lost)
{
    for (uint32_t run = 0; run < 5; ++run) {
        const uint32_t seed = TestSeed() + run;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 moments(seed);
        const size_t states = 3 + moments() % 10;
        TPlay play(seed, {});
        ASSERT_TRUE(play.ReadUntil([&] { return play.States().size() >= states; })) << "the probe did not play";
        // A moment anywhere within the next change: during play, a save or a resume write.
        play.ReadUntil([] { return false; }, int(moments() % 400));
        const int64_t clock = play.LastClock();
        play.Kill();
        const std::vector<std::string> boards = play.States();
        ASSERT_GE(boards.size(), 2u);

        const TResumed resumed = Resume(play.HomePath());
        ASSERT_FALSE(resumed.State.empty()) << resumed.Errors;
        EXPECT_TRUE(resumed.State == ResumedOf(boards.back()) || resumed.State == ResumedOf(boards[boards.size() - 2]))
            << "resumed " << resumed.State << "\nlast    " << boards.back() << "\nbefore  " << boards[boards.size() - 2];
        ExpectResumedClock(resumed, clock);
        EXPECT_NE(resumed.GameFile, "gamefile failed") << "a killed save left a broken game file";
        EXPECT_EQ(resumed.Reports, "reports 0") << resumed.Errors;
    }
}

TEST(ResumeKill, killed_once_a_change_is_written_a_game_resumes_exactly_as_it_was)
{
    // The play waits after each change's write: the resume file then is what a kill leaves,
    // kept aside for the first change of each kind and resumed later in a home of its own;
    // the play is killed for good while it thinks, its clock counting.
    const uint32_t seed = TestSeed() + 10;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::set<std::string> kinds = {"move", "fliph", "flipv", "undo", "redo", "mark", "allowflip", "lightgrid", "save"};
    struct TKept {
        std::string Kind;
        std::string State;
        std::unique_ptr<QTemporaryDir> Home;
    };
    std::vector<TKept> kept;
    std::set<std::string> seen;
    TPlay play(seed, {"settle"});
    for (size_t changes = 0; seen.size() < kinds.size(); ++changes) {
        ASSERT_LT(changes, 400u) << "the play never made some kind of change";
        const size_t lines = play.Lines().size();
        ASSERT_TRUE(play.ReadUntil([&] { return play.Lines().size() > lines && play.Last() == "settled"; }))
            << "the probe did not play";
        // Each kind once in a game in play (a picture in order leaves no file to keep).
        const std::string kind = play.LastKind();
        if (kinds.count(kind) && StartsWith(play.States().back(), "P ") && seen.insert(kind).second) {
            TKept copy{kind, play.States().back(), std::make_unique<QTemporaryDir>()};
            ASSERT_TRUE(QFile::copy(play.HomePath() + "/Resume.mvg", copy.Home->filePath("Resume.mvg")));
            kept.push_back(std::move(copy));
        }
        play.Go();
    }
    // A pause to think in a game in play, its clock counting for well over a second.
    ASSERT_TRUE(play.ReadUntil([&] {
        if (play.Last() == "settled")
            play.Go();
        const std::vector<std::string>& lines = play.Lines();
        size_t think = lines.size();
        while (think > 0 && !StartsWith(lines[think - 1], "think ") && !StartsWith(lines[think - 1], "state "))
            --think;
        if (think == 0 || !StartsWith(lines[think - 1], "think ") || !StartsWith(play.States().back(), "P ") ||
            think == lines.size())
            return false;
        return play.LastClock() - std::stoll(lines[think].substr(6)) >= 1200;
    })) << "the play never paused to think with its clock counting";
    const int64_t clock = play.LastClock();
    play.Kill();
    const TResumed resumed = Resume(play.HomePath());
    EXPECT_EQ(resumed.State, ResumedOf(play.States().back())) << "killed while thinking";
    ExpectResumedClock(resumed, clock);
    EXPECT_EQ(resumed.Reports, "reports 0") << resumed.Errors;

    for (const TKept& copy : kept) {
        SCOPED_TRACE("killed after a change of the kind " + copy.Kind);
        const TResumed again = Resume(copy.Home->path());
        EXPECT_EQ(again.State, ResumedOf(copy.State));
        EXPECT_EQ(again.Reports, "reports 0") << again.Errors;
        if (copy.Kind == "mark") {
            EXPECT_EQ(copy.State.find("/mark none/"), std::string::npos) << "a mark was made, yet none shows";
        }
    }
}

TEST(ResumeKill, killed_inside_a_write_a_game_resumes_from_the_whole_file_before_or_after_it)
{
    const struct {
        const char* step;
        const char* file;
        int write;
    } stops[] = {
        {"before", "resume", 3}, {"half", "resume", 4}, {"synced", "resume", 5}, {"renamed", "resume", 6},
        {"half", "save", 2},
    };
    for (size_t k = 0; k < std::size(stops); ++k) {
        const auto& stop = stops[k];
        const uint32_t seed = TestSeed() + 20 + uint32_t(k);
        SCOPED_TRACE(std::string("stopped ") + stop.step + " in write " + std::to_string(stop.write) + " of the " +
                     stop.file + " file, seed " + std::to_string(seed));
        TPlay play(seed, {"stop", QString::number(stop.write), stop.step, stop.file});
        ASSERT_TRUE(play.ReadUntil([&] {
            if (play.Last() == "settled")
                play.Go();
            return StartsWith(play.Last(), "stopped ");
        })) << "the write was never made";
        const std::string before = play.LastEvent();
        const int64_t clock = play.LastClock();
        play.Kill();
        const std::vector<std::string> states = play.States();
        ASSERT_GE(states.size(), 2u);

        // The stopped write is a change's (the last state printed) or the clock's while the play
        // thinks (the state settled before it); a save stops before its state is printed.
        const bool ofAChange = std::string(stop.file) == "resume" && StartsWith(before, "state ");
        const bool replaced = std::string(stop.step) == "renamed";
        const std::string expected = ResumedOf(ofAChange && !replaced ? states[states.size() - 2] : states.back());
        const TResumed resumed = Resume(play.HomePath());
        EXPECT_EQ(resumed.State, expected) << "last state " << states.back();
        if (!ofAChange || replaced) {
            ExpectResumedClock(resumed, clock);
        }
        EXPECT_EQ(resumed.Reports, "reports 0") << resumed.Errors;
        if (std::string(stop.file) == "save") {
            EXPECT_EQ(resumed.GameFile, "gamefile ok") << "the save before the stopped one is gone or broken";
        }
    }
}
