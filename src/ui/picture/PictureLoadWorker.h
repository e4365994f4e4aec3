#pragma once
// A picture load away from the window's thread: the file is opened, checked and decoded at the
// board's size in a worker thread while the window keeps painting and answering, with a busy
// cursor shown. The result (the decode, or why it failed, in the texts of the error context)
// is handed to the window's thread only when it is whole; nothing there is touched before. A
// load asked for while one runs replaces it: the first is abandoned and its result dropped.
//
// The worker never touches the error context: TPictureFile(TDecodedPicture) raises a failure
// on the window's thread, with its context, when the load's result is used.

#include "ui/picture/PictureFile.h"

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

// How the board fits the picture: the decode is made at the size LoadPictureByPieceSize
// will ask for, so that the board and the original picture use it without a read.
struct TPictureLoadRequest {
    QString FileName;
    bool Enlarge = true;
    int32_t MaxWidth = 1;
    int32_t MaxHeight = 1;
    int32_t PieceWidth = 1;
    int32_t PieceHeight = 1;
    int32_t MaxColumns = 1;
    int32_t MaxRows = 1;
    double DeviceScale = 1.0;  // the board's: the decode is made at its device pixels
};

// The size of the board LoadPictureByPieceSize makes of a picture of `shown` size, logical.
QSize BoardSizeFor(const TPictureLoadRequest& request, QSize shown);

class TPictureLoadWorker {
public:
    using TDelivery = std::function<void(TDecodedPicture)>;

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
    void Finished(uint64_t generation, TDecodedPicture picture);
    void SetBusy(bool busy);

    TDelivery Deliver;
    QThreadPool Pool;                   // one thread: an abandoned decode never runs beside the next
    std::unique_ptr<QObject> Receiver;  // on the window's thread, where results are delivered
    std::shared_ptr<std::atomic<uint64_t>> Wanted;  // the generation whose result is wanted
    uint64_t Generation = 0;
    bool Busy_ = false;
};
