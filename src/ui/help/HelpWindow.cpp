/*
 * Keeps a single top-level help window and shows numbered topics of the help file in it.
 * ShowHelpTopic creates the window on first use, fills it through ShowTopic, chooses a place if it
 * is hidden, and brings it to the front. The file-level variables hold the state that outlives a
 * call: the help file's path, the guarded window pointer and the last normal place. Move, resize
 * and hide events pass through KeepPlace, and the next opening reads that place back. The
 * placement functions work on rectangles alone and touch no widget.
 */
#include "ui/help/HelpWindow.h"

#include "ui/help/HelpFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <QDir>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString HelpFilePath;
// The guarded pointer turns null when the window is destroyed, so ShowHelpTopic can tell that it
// must create a new one.
QPointer<THelpWindow> TheHelpWindow;
QRect KeptPlace;  // the player's place and size of the help window
constexpr QSize DesignedSize(520, 480);

// The help window has no owner, so that it outlives any one window; it goes before the
// application object does.
void DeleteHelpWindow()
{
    delete TheHelpWindow.data();
}
}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    // A help window left open does not keep the application running once its other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(DesignedSize);
    TopicBrowser = new QTextBrowser(this);
    TopicBrowser->setObjectName("TopicBrowser");
    // The browser must not follow links itself: a click arrives as anchorClicked, and the handler
    // decides whether it leads to a topic.
    TopicBrowser->setOpenLinks(false);
    connect(TopicBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::TopicBrowserAnchorClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TopicBrowser);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window scope lets Escape work while the browser inside has the focus. Closing hides the
    // window without deleting it, so the next topic reuses it.
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

// Hidden, minimized, maximized and full-screen states are skipped, so KeptPlace stays the last
// normal place. It pairs the frame's top-left with the size without the frame, which is what
// move() and resize() take back.
void THelpWindow::KeepPlace()
{
    if (isVisible() && !isMinimized() && !isMaximized() && !isFullScreen())
        KeptPlace = QRect(pos(), size());
}

void THelpWindow::hideEvent(QHideEvent* event)
{
    KeepPlace();
    QWidget::hideEvent(event);
}

void THelpWindow::moveEvent(QMoveEvent* event)
{
    KeepPlace();
    QWidget::moveEvent(event);
}

void THelpWindow::resizeEvent(QResizeEvent* event)
{
    KeepPlace();
    QWidget::resizeEvent(event);
}

void THelpWindow::ShowTopic(int topic)
{
    const THelpTopic found = ReadHelpTopic(ApplicationHelpFile(), topic);
    CurrentTopic = topic;
    CurrentTopicFound = found.Found;
    setWindowTitle(found.Title.isEmpty() ? QString("Help") : found.Title);
    TopicBrowser->setHtml(found.Html);
}

void THelpWindow::TopicBrowserAnchorClicked(const QUrl& link)
{
    // Only links between topics are followed; the help file starts nothing else.
    bool isNumber = false;
    // "#300" gives the fragment 300 with no path or scheme and is followed; "other.html#300" has a
    // path and is ignored.
    const int topic = link.fragment().toInt(&isNumber);
    if (isNumber && link.path().isEmpty() && link.scheme().isEmpty())
        ShowTopic(topic);
}

void SetApplicationHelpFile(const QString& path)
{
    HelpFilePath = path;
}

QString ApplicationHelpFile()
{
    if (HelpFilePath.isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath("Help.hlp");
    return HelpFilePath;
}

// QRect::right() is the last column inside, hence the steps of one. In a work area of columns 0 to
// 1919, an owner at 300 and 1000 wide ends at 1299, which leaves 620: a width of 520 fits and
// starts at 1300.
QRect PlaceBesideOwner(const QRect& ownerFrame, QSize size, const QRect& workArea)
{
    QRect placed(QPoint(0, 0), size);
    if (!workArea.isValid()) {
        placed.moveTopLeft(QPoint(ownerFrame.right() + 1, ownerFrame.top()));
        return placed;
    }
    placed.setSize(size.boundedTo(workArea.size()));
    const int rightRoom = workArea.right() - ownerFrame.right();
    const int leftRoom = ownerFrame.left() - workArea.left();
    if (rightRoom >= placed.width())
        placed.moveLeft(ownerFrame.right() + 1);
    else if (leftRoom >= placed.width())
        placed.moveRight(ownerFrame.left() - 1);
    else if (rightRoom >= leftRoom)
        placed.moveRight(workArea.right());
    else
        placed.moveLeft(workArea.left());
    // The height was bounded to the work area above, so the upper limit is not below the lower
    // one, as std::clamp requires.
    placed.moveTop(std::clamp(ownerFrame.top(), workArea.top(), workArea.bottom() - placed.height() + 1));
    return placed;
}

QSize HelpWindowSizeFor(const QRect& ownerFrame, const QRect& workArea)
{
    const int tallest = workArea.isValid() ? workArea.height() : ownerFrame.height();
    // An owner 900 high in a work area of 1040 gives 900, one 300 high gives 480. The minimum wins
    // even over a lower work area; PlaceBesideOwner then shrinks the result.
    return {DesignedSize.width(), std::max(DesignedSize.height(), std::min(ownerFrame.height(), tallest))};
}

QRect HelpWindowPlace()
{
    return KeptPlace;
}

void SetHelpWindowPlace(const QRect& place)
{
    KeptPlace = place;
}

namespace {
// The kept place moved and shrunk into the work area, as a screen may have changed since.
QRect InsideWorkArea(QRect place, const QRect& workArea)
{
    if (!workArea.isValid())
        return place;
    // Shrinking comes first, since an oversized place would give the clamps below reversed limits.
    place.setSize(place.size().boundedTo(workArea.size()));
    place.moveLeft(std::clamp(place.left(), workArea.left(), workArea.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), workArea.top(), workArea.bottom() - place.height() + 1));
    return place;
}
}  // namespace

void ShowHelpTopic(int topic, QWidget* owner)
{
    if (!owner)
        owner = QApplication::activeWindow();
    if (!TheHelpWindow) {
        TheHelpWindow = new THelpWindow;
        static bool cleanupAdded = false;
        // The flag outlives the window, so creating it a second time does not register the cleanup
        // again.
        if (!cleanupAdded) {
            qAddPostRoutine(DeleteHelpWindow);
            cleanupAdded = true;
        }
    }
    TheHelpWindow->ShowTopic(topic);
    if (!TheHelpWindow->isVisible()) {
        // The help window can not be placed beside itself, so it does not count as its own owner.
        const QWidget* top = owner && owner->window() != TheHelpWindow ? owner->window() : nullptr;
        const QScreen* screen = top ? top->screen() : TheHelpWindow->screen();
        const QRect workArea = screen ? screen->availableGeometry() : QRect();
        const QRect kept = KeptPlace;
        if (kept.isValid()) {
            const QRect place = InsideWorkArea(kept, workArea);
            TheHelpWindow->resize(place.size());
            TheHelpWindow->move(place.topLeft());
        } else if (top) {
            const QRect frame = top->frameGeometry();
            const QSize size = HelpWindowSizeFor(frame, workArea);
            // The frame the window manager adds is known once the window has shown.
            const QSize frameExtra = TheHelpWindow->frameGeometry().size() - TheHelpWindow->size();
            const QRect place = PlaceBesideOwner(frame, size + frameExtra, workArea);
            // The place was computed for the outer frame, while resize() takes the size without
            // it.
            TheHelpWindow->resize(place.size() - frameExtra);
            TheHelpWindow->move(place.topLeft());
        }
    }
    TheHelpWindow->show();
    TheHelpWindow->raise();
    TheHelpWindow->activateWindow();
}

THelpWindow* OpenHelpWindow()
{
    return TheHelpWindow.data();
}
