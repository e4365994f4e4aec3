// The resume file's writer: its writes are made on a worker while the window goes on, in the
// order asked for, with the last one asked for always made; a failure reaches the window's
// thread with its context whole, and the window's own error context is not touched meanwhile.
#include "ui/game/ResumeWriter.h"

#include "core/store/FileReplacement.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// The content depends on the number of moves alone, so two records with the same number give the
// same bytes and the tests can tell which write came last. For 3 moves, WrongMoves is 1 and the
// entries go from column 0 to 1, 1 to 2 and 2 to 3.
std::unique_ptr<TResumeRecord> RecordWithMoves(int32_t moves)
{
    auto record = std::make_unique<TResumeRecord>();
    record->PictureTitle = "/home/player/Pictures/Lake.png";
    record->ResultedColumns = 5;
    record->ResultedRows = 5;
    record->MovesCount = moves;
    record->WrongMoves = moves / 2;
    for (int32_t n = 0; n < moves; ++n) {
        THistoryEntry entry;
        entry.Change.Kind = TChangeKind::Move;
        // The remainder keeps both columns within the five of the board: the fifth entry, n = 4,
        // goes from column 4 back to 0.
        entry.Change.Column1 = n % 5;
        entry.Change.Column2 = (n + 1) % 5;
        entry.Change.After.MovesCount = n + 1;
        record->History.Record(std::move(entry));
    }
    record->Caption = "/home/player/Lake.mvg";
    return record;
}

// The bytes the resume file holds for a record, as one write on this thread makes them.
QByteArray BytesOf(int32_t moves, const QTemporaryDir& folder)
{
    // A name of its own, so that making the expected bytes does not touch the file under test.
    const std::string path = folder.filePath("expected.mvg").toStdString();
    WriteResumeFile(path, *RecordWithMoves(moves));
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installed replacement, held at each call until released; records where it ran.
class THeldReplacement : public IFileReplacement {
public:
    // The replacement in use is remembered before this one takes its place, and the destructor
    // puts it back for the tests that follow.
    THeldReplacement() : Real(InstalledFileReplacement()) { InstallFileReplacement(this); }
    ~THeldReplacement() override { InstallFileReplacement(Real); }

    TOutcome ReplaceFile(const std::string& path, std::string_view bytes) override
    {
        {
            // The call is noted before it waits, so WaitForCalls returns while the write has begun
            // but is not yet made. The lock ends with this block, leaving the real write outside
            // it.
            std::unique_lock lock(Lock);
            Threads.push_back(std::this_thread::get_id());
            Changed.notify_all();
            // Waiting gives up the lock, which lets the test's thread count the calls and release
            // them.
            Changed.wait(lock, [this] { return Open; });
        }
        return Real->ReplaceFile(path, bytes);
    }
    bool WaitForCalls(size_t count)
    {
        std::unique_lock lock(Lock);
        // The deadline turns a write that does not start into a failed assertion instead of a test
        // that hangs.
        return Changed.wait_for(lock, std::chrono::seconds(10), [&] { return Threads.size() >= count; });
    }
    void Release()
    {
        std::lock_guard guard(Lock);
        // Stays open from here on, so later calls pass without stopping.
        Open = true;
        Changed.notify_all();
    }
    std::vector<std::thread::id> Calls()
    {
        std::lock_guard guard(Lock);
        // Returns a copy made under the lock, because the worker may still be adding to the list.
        return Threads;
    }

private:
    // Not owned, only kept to forward calls to and to reinstall.
    IFileReplacement* Real;
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::thread::id> Threads;
    bool Open = false;
};

// A replacement that cannot make its temporary file, as on a folder without write access.
class TRefusedReplacement : public IFileReplacement {
public:
    TRefusedReplacement() : Real(InstalledFileReplacement()) { InstallFileReplacement(this); }
    ~TRefusedReplacement() override { InstallFileReplacement(Real); }
    // Touches no file; the step and the code 13 are what the failure test expects to find again in
    // the reported context.
    TOutcome ReplaceFile(const std::string&, std::string_view) override { return {TStep::Create, 13}; }

private:
    IFileReplacement* Real;
};

// Collects failures along with the thread each was handed over on; both lists grow together, so an
// index means the same failure in both. The handler keeps a pointer to this object, which must
// therefore outlive the writer and is declared before it.
struct TReported {
    std::vector<TErr> Failures;
    std::vector<std::thread::id> Threads;
    TResumeWriter::TFailure Handler()
    {
        return [this](const TErr& failure) {
            Failures.push_back(failure);
            Threads.push_back(std::this_thread::get_id());
        };
    }
};
}  // namespace

TEST(ResumeWriter, writes_on_a_worker_and_ends_with_the_last_record_asked_for)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("Resume.mvg").toStdString();
    // Made before the held replacement is installed, so that this write is neither held nor
    // counted.
    const QByteArray expected = BytesOf(3, folder);
    ASSERT_FALSE(expected.isEmpty());
    TReported reported;
    {
        // Declared before the writer and so destroyed after it: the worker is finished by the time
        // the real replacement is put back.
        THeldReplacement held;
        TResumeWriter writer(reported.Handler());
        writer.Write(path, RecordWithMoves(1));
        ASSERT_TRUE(held.WaitForCalls(1)) << "the first write did not start";
        // The first write is held on the worker; this thread goes on and asks for more.
        QCoreApplication::processEvents();
        writer.Write(path, RecordWithMoves(2));
        // While record 1 is held, record 3 takes the place of the waiting record 2. The
        // replacement sees two calls, for 1 and 3.
        writer.Write(path, RecordWithMoves(3));
        // Has to come before Finish, which waits for the worker and would not return while the
        // write is held.
        held.Release();
        writer.Finish();
        const std::vector<std::thread::id> calls = held.Calls();
        ASSERT_EQ(calls.size(), 2u) << "the write not yet begun when the third was asked for is dropped";
        for (const std::thread::id thread : calls)
            EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(reported.Failures.empty());
}

TEST(ResumeWriter, writes_and_removals_are_made_in_the_order_asked_for)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("Resume.mvg").toStdString();
    TReported reported;
    TResumeWriter writer(reported.Handler());
    writer.Write(path, RecordWithMoves(4));
    // Done in the wrong order, the write would come last and leave a file behind.
    writer.Remove(path);
    writer.Finish();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    // The reverse case starts with no file there; a removal made late would take away the new one.
    writer.Remove(path);
    writer.Write(path, RecordWithMoves(4));
    writer.Finish();
    EXPECT_EQ(ReadAll(path), BytesOf(4, folder));
}

TEST(ResumeWriter, the_write_asked_for_last_is_made_before_the_writer_goes)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("Resume.mvg").toStdString();
    const QByteArray expected = BytesOf(7, folder);
    TReported reported;
    {
        THeldReplacement held;
        TResumeWriter writer(reported.Handler());
        writer.Write(path, RecordWithMoves(6));
        ASSERT_TRUE(held.WaitForCalls(1));
        writer.Write(path, RecordWithMoves(7));
        // No Finish follows: the writer's destructor alone has to see record 7 written. Without
        // the release it would wait on a held write.
        held.Release();
    }
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(ResumeWriter, a_failure_reaches_the_owners_thread_with_its_context)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("Resume.mvg").toStdString();
    TReported reported;
    TRefusedReplacement refused;
    TResumeWriter writer(reported.Handler());
    Err.Reset();
    // A marker in this thread's error context; if the worker shared that context, its failure
    // would overwrite the text.
    Err.Description = "the window's own";

    writer.Write(path, RecordWithMoves(2));
    // Handed over by the event loop, without a Finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.Failures.empty(); }, 10000));
    EXPECT_EQ(Err.Description, "the window's own") << "the worker wrote into the window's error context";
    EXPECT_FALSE(Err.Flag);
    ASSERT_EQ(reported.Failures.size(), 1u);
    const TErr& failure = reported.Failures[0];
    EXPECT_EQ(reported.Threads[0], std::this_thread::get_id());
    EXPECT_TRUE(failure.Flag);
    // Only the start of the text is compared, as more follows it, the path among it.
    EXPECT_EQ(failure.Description.rfind("Cannot create file", 0), 0u) << failure.Description;
    EXPECT_NE(failure.Description.find(path), std::string::npos) << failure.Description;
    EXPECT_EQ(failure.SystemErrorCode, 13);
    // The context names both ends of the failure: where it was raised, and where the worker caught
    // it to hand it over.
    EXPECT_EQ(failure.RaiseFunction, "StoreFile::WriteWhole");
    EXPECT_EQ(failure.TrapFunction, "TResumeWriter::Run");

    // Finish hands over what failed before it returns.
    writer.Write(path, RecordWithMoves(3));
    writer.Finish();
    // Counted before the event loop runs again, so Finish itself must have delivered the second
    // failure. The loop then gets a turn to bring up a leftover delivery, which would make it
    // three.
    EXPECT_EQ(reported.Failures.size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.Failures.size(), 2u) << "a failure was handed over twice";
    // Err outlives the test, so the marker is cleared for the next one.
    Err.Reset();
}
