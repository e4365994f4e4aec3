#include "ui/picture/PictureLoadWorker.h"

#include "ui/picture/BoardPictures.h"

#include "core/picture/FitPictureSize.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>

QSize BoardSizeFor(const TPictureLoadRequest& request, QSize shown)
{
    int32_t fittedWidth = 0, fittedHeight = 0;
    FitPictureSize(shown.width(), shown.height(), request.MaxWidth, request.MaxHeight, request.Enlarge, fittedWidth,
                   fittedHeight);
    return {PieceCountForSide(fittedWidth, request.PieceWidth, request.MaxColumns) * request.PieceWidth,
            PieceCountForSide(fittedHeight, request.PieceHeight, request.MaxRows) * request.PieceHeight};
}

TPictureLoadWorker::TPictureLoadWorker(TDelivery deliver)
    : Deliver(std::move(deliver))
    , Receiver(std::make_unique<QObject>())
    , Wanted(std::make_shared<std::atomic<uint64_t>>(0))
{
    Pool.setMaxThreadCount(1);
}

TPictureLoadWorker::~TPictureLoadWorker()
{
    Cancel();
    // Nothing may post to the receiver once it is gone; what was posted goes with it.
    Pool.waitForDone();
    Receiver.reset();
}

void TPictureLoadWorker::Start(TPictureLoadRequest request)
{
    const uint64_t generation = ++Generation;
    Wanted->store(generation);
    SetBusy(true);
    QObject* receiver = Receiver.get();
    std::shared_ptr<std::atomic<uint64_t>> wanted = Wanted;
    Pool.start([this, receiver, wanted, generation, request = std::move(request)] {
        if (wanted->load() != generation)
            return;  // replaced before it began
        TPictureFile picture(request.FileName);
        // A readable file has a size of at least one pixel a side, which the fit needs; the
        // fit raises on sizes below one, which the window never asks for and which must not
        // reach the error context from here.
        if (picture.IsReadable() && request.MaxWidth > 0 && request.MaxHeight > 0 && request.PieceWidth > 0 &&
            request.PieceHeight > 0 && request.MaxColumns > 0 && request.MaxRows > 0)
            picture.TryDecode(DeviceSizeOf(BoardSizeFor(request, picture.Size()), request.DeviceScale));
        auto result = std::make_shared<TDecodedPicture>(picture.TakeDecoded());
        if (wanted->load() != generation)
            return;  // replaced while it ran: dropped here, not carried to the window
        QMetaObject::invokeMethod(
            receiver, [this, generation, result] { Finished(generation, std::move(*result)); },
            Qt::QueuedConnection);
    });
}

void TPictureLoadWorker::Cancel()
{
    Wanted->store(++Generation);
    SetBusy(false);
}

void TPictureLoadWorker::Finished(uint64_t generation, TDecodedPicture picture)
{
    if (generation != Generation)
        return;  // replaced after it had finished
    SetBusy(false);
    Deliver(std::move(picture));
}

void TPictureLoadWorker::SetBusy(bool busy)
{
    if (busy == Busy_)
        return;
    Busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
