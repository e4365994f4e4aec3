// Loaded into a Qt Widgets program through LD_PRELOAD by the start-up and memory benchmarks, so
// that the program itself carries no measuring code. When the program's application object is
// built, the probe watches every event; once the first top-level window has been painted whole
// (its paint event and those of its children, delivered in one flush), it writes the line
// "first-paint VmHWM=<peak resident kilobytes>" to standard output and ends the process at
// once, skipping the teardown, which is not part of what is measured.
//
// Inert unless preloaded: nothing links it.
#include "support/PeakMemory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {
class TFirstPaintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!Seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            Seen = true;
            // Queued, so that it runs once the whole window tree of this flush is painted.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("first-paint VmHWM=%ld\n", PeakResidentKilobytes());
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool Seen = false;
};

void WatchFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new TFirstPaintWatch(QCoreApplication::instance()));
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)
