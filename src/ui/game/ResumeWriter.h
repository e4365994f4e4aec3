#pragma once
// The resume file's writes, away from the window's thread. The window hands over a copy of the
// game (a TResumeRecord of its own) and goes on; a worker thread formats it and writes it
// through the store's safe save, with its fsync, which with a long history takes milliseconds
// the window would otherwise stand still for, several times a second of play.
//
// Writes and removals are made one at a time, in the order asked for. One that has not begun
// when another is asked for is dropped: the later one replaces the whole file, so the file ends
// as if every one had been made. A failure is caught on the worker with the worker's own error
// context (each thread has one, see core/error/Err.h) and carried, whole, to the thread that
// made the writer, where the owner reports it through the error protocol.

#include "core/error/Err.h"
#include "core/game/GameRecord.h"
#include "ui/game/ResumePicture.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QObject;

class TResumeWriter {
public:
    // Runs on the thread that made the writer, once for each failed write or removal, with
    // the failure's context as the worker's protocol left it (trap stamped, flag set).
    using TFailure = std::function<void(const TErr& failure)>;

    explicit TResumeWriter(TFailure onFailure);
    // Waits for everything asked for; failures not yet handed over are dropped.
    ~TResumeWriter();
    TResumeWriter(const TResumeWriter&) = delete;
    TResumeWriter& operator=(const TResumeWriter&) = delete;

    // The file at `path` replaced by the record.
    void Write(std::string path, std::unique_ptr<TResumeRecord> record);
    // The file at `path` removed, if it is there.
    void Remove(std::string path);
    // Returns once everything asked for has been made, and hands over its failures first.
    void Finish();
    // A record to fill for the next write: one already written, whose memory is used again
    // (a history at its bound is megabytes, and new pages cost more than the copy), or a new
    // one. What it holds is the old game's: the caller sets every field.
    std::unique_ptr<TResumeRecord> TakeSpare();

private:
    struct TJob {
        std::string Path;
        std::unique_ptr<TResumeRecord> Record;  // none: the file is removed
    };

    void Ask(TJob job);
    void Run();
    void HandOverFailures();

    TFailure OnFailure;
    std::unique_ptr<QObject> Receiver;  // on the owner's thread, where failures are handed over
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<TJob> Pending;
    std::unique_ptr<TResumeRecord> Spare;
    bool Running = false;
    bool Stopping = false;
    std::vector<TErr> Failures;
    TResumePicture Picture;  // the worker's: what the picture beside the file holds
    std::thread Worker;  // last: started once everything above is made
};

// The resume file's whole write, on the calling thread: what the worker runs. Raises through
// the error protocol. A picture the game carries is kept beside the file (ResumePicture.h);
// `picture` remembers what is written there already, and the record lets go of it.
void WriteResumeFile(const std::string& path, TResumeRecord& record, TResumePicture& picture);
void WriteResumeFile(const std::string& path, TResumeRecord& record);
