#include "ui/game/ResumeWriter.h"

#include "core/error/Protocol.h"
#include "core/store/IniStore.h"
#include "core/store/StoredTextList.h"
#include "platform/FileQueries.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

void WriteResumeFile(const std::string& path, TResumeRecord& record, TResumePicture& picture)
{
    // A store of its own, empty each time: the file holds nothing but the game.
    TStoredTextList list(path);
    list.IniFile = std::make_unique<TIniStore>(std::string());
    list.IniFile->Rename(path);
    // The carried picture is noted, not written: it lies beside, written before the file that
    // names it. The record, kept as the next write's spare, does not hold it on.
    const std::shared_ptr<const TCarriedPicture> carried = std::move(record.CarriedPicture);
    record.CarriedPicture.reset();
    record.Write(list);
    picture.Keep(path, carried.get(), list);
    list.IniFile->UpdateFile();
    picture.DropUnused(path, carried.get());
}

void WriteResumeFile(const std::string& path, TResumeRecord& record)
{
    TResumePicture picture;
    WriteResumeFile(path, record, picture);
}

TResumeWriter::TResumeWriter(TFailure onFailure)
    : OnFailure(std::move(onFailure))
    , Receiver(std::make_unique<QObject>())
    , Worker([this] { Run(); })
{
}

TResumeWriter::~TResumeWriter()
{
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
    // What the worker posted goes with the receiver.
    Receiver.reset();
}

void TResumeWriter::Write(std::string path, std::unique_ptr<TResumeRecord> record)
{
    Ask({std::move(path), std::move(record)});
}

void TResumeWriter::Remove(std::string path)
{
    Ask({std::move(path), nullptr});
}

void TResumeWriter::Ask(TJob job)
{
    std::unique_ptr<TResumeRecord> replaced;
    {
        std::lock_guard guard(Lock);
        if (Pending)  // one not yet begun is replaced whole
            replaced = std::move(Pending->Record);
        Pending = std::move(job);
        if (!Spare)
            Spare = std::move(replaced);
    }
    Changed.notify_all();
}

std::unique_ptr<TResumeRecord> TResumeWriter::TakeSpare()
{
    {
        std::lock_guard guard(Lock);
        if (Spare)
            return std::move(Spare);
    }
    return std::make_unique<TResumeRecord>();
}

void TResumeWriter::Finish()
{
    {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [this] { return !Pending && !Running; });
    }
    HandOverFailures();
}

void TResumeWriter::Run()
{
    std::unique_lock lock(Lock);
    for (;;) {
        Changed.wait(lock, [this] { return Pending || Stopping; });
        if (!Pending)
            return;  // stopping, with everything asked for made
        TJob job = std::move(*Pending);
        Pending.reset();
        Running = true;
        lock.unlock();

        std::optional<TErr> failure;
        if (job.Record) {
            // This thread's own error context: the window's is not touched from here.
            ErrProtocol::RunGuarded([&] { WriteResumeFile(job.Path, *job.Record, Picture); });
            if (Err.Flag) {
                ErrProtocol::StampTrap("TResumeWriter::Run", std::source_location::current());
                failure = Err;
                Err.Reset();
            }
        } else {
            RemovePath(job.Path);  // a file that stays is written over next time
            Picture.DropUnused(job.Path, nullptr);
        }
        lock.lock();
        Running = false;
        if (job.Record)
            std::swap(Spare, job.Record);  // the record just written is kept for the next copy
        if (failure) {
            Failures.push_back(std::move(*failure));
            QMetaObject::invokeMethod(Receiver.get(), [this] { HandOverFailures(); }, Qt::QueuedConnection);
        }
        Changed.notify_all();
        lock.unlock();
        job = {};  // an older spare is let go of outside the lock
        lock.lock();
    }
}

void TResumeWriter::HandOverFailures()
{
    std::vector<TErr> failures;
    {
        std::lock_guard guard(Lock);
        failures.swap(Failures);
    }
    for (const TErr& failure : failures)
        OnFailure(failure);
}
