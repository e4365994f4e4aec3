#pragma once
// A picture load away from the window's thread: the file is opened, checked and decoded into
// the game's pictures (DecodeBoardPictures) in a worker thread while the window keeps painting
// and answering, with a busy cursor shown. The result (the pictures, or the failure as the
// worker's error context left it) is handed to the window's thread only when it is whole;
// nothing there is touched before. A load asked for while one runs replaces it: the first is
// abandoned and its result dropped.

#include "core/error/Err.h"
#include "ui/picture/BoardPictures.h"

#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

struct TPictureLoadRequest {
    std::string FileName;
    TBoardPictureTarget Target;
    std::shared_ptr<const TCarriedPicture> Carried = nullptr;  // set: the bytes a game file carries
};

struct TPictureLoadResult {
    TPictureLoadRequest Request;
    std::optional<TBoardPictures> Pictures;  // none: the load failed
    TErr Failure;                            // the worker's context of the failure
};

class TPictureLoadWorker {
public:
    using TDelivery = std::function<void(TPictureLoadResult)>;

    // `deliver` runs on the thread that makes the worker, once per load that is not replaced.
    explicit TPictureLoadWorker(TDelivery deliver);
    // Waits for a decode that runs (it cannot be interrupted); its result is dropped.
    ~TPictureLoadWorker();
    TPictureLoadWorker(const TPictureLoadWorker&) = delete;
    TPictureLoadWorker& operator=(const TPictureLoadWorker&) = delete;

    // Starts a load; one that runs is abandoned.
    void Start(TPictureLoadRequest request);
    // Abandons the load that runs, if any.
    void Cancel();
    // A load runs whose result is still wanted.
    bool Busy() const { return Busy_; }

private:
    void Finished(uint64_t generation, TPictureLoadResult result);
    void SetBusy(bool busy);

    TDelivery Deliver;
    QThreadPool Pool;                   // one thread: an abandoned decode never runs beside the next
    std::unique_ptr<QObject> Receiver;  // on the window's thread, where results are delivered
    std::shared_ptr<std::atomic<uint64_t>> Wanted;  // the generation whose result is wanted
    uint64_t Generation = 0;
    bool Busy_ = false;
};
