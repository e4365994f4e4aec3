#include "ui/picture/PictureLoadWorker.h"

#include "core/error/Protocol.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>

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
        auto result = std::make_shared<TPictureLoadResult>();
        result->Request = request;
        // This thread's own error context: the window's is not touched from here.
        ErrProtocol::RunGuarded([&] { result->Pictures = DecodeBoardPictures(TPictureSource{request.FileName, request.Carried}, request.Target); });
        if (Err.Flag) {
            result->Pictures.reset();
            result->Failure = Err;
            Err.Reset();
        }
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

void TPictureLoadWorker::Finished(uint64_t generation, TPictureLoadResult result)
{
    if (generation != Generation)
        return;  // replaced after it had finished
    SetBusy(false);
    Deliver(std::move(result));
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
