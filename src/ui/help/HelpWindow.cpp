/*
 * Keeps a single ownerless window, created at the first request, that renders one topic of the
 * help file. ShowHelpTopic creates it, loads the topic, places it over the owner if it was hidden,
 * and brings it forward. A clicked link comes back into ShowTopic, so a change of topic reads the
 * help file again. The path and the window pointer are shared by the whole program.
 */
#include "ui/help/HelpWindow.h"

#include "ui/help/HelpFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>

#include <algorithm>
#include <QDir>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString HelpFilePath;
QPointer<THelpWindow> TheHelpWindow;

// The help window has no owner, so that it outlives any one window; it goes before the
// application object does.
void DeleteHelpWindow()
{
    // The pointer turns null by itself when the window is destroyed earlier, and deleting null
    // does nothing.
    delete TheHelpWindow.data();
}
}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    // Without this an open help window would keep the application running after its other windows
    // have closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(520, 480);
    TopicBrowser = new QTextBrowser(this);
    TopicBrowser->setObjectName("TopicBrowser");
    // With this off the browser does not load a clicked link itself; it only emits anchorClicked.
    TopicBrowser->setOpenLinks(false);
    connect(TopicBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::TopicBrowserAnchorClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TopicBrowser);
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
    const int topic = link.fragment().toInt(&isNumber);
    // "#300" has fragment 300 and no path or scheme, so topic 300 opens; "other.html#300" has a
    // path and is ignored.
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

QRect PlaceOverOwner(const QRect& ownerFrame, QSize size, const QRect& workArea)
{
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(ownerFrame.center());
    if (workArea.isValid()) {
        // QRect's right edge is left + width - 1, hence the + 1: in a work area from 0 to 1919 a
        // window 520 wide can start at 1400 at most. The inner max keeps the upper bound from
        // dropping below the lower one, which std::clamp forbids; a window wider than the area
        // starts at its left edge.
        placed.moveLeft(std::clamp(placed.left(), workArea.left(), std::max(workArea.left(), workArea.right() - size.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), workArea.top(), std::max(workArea.top(), workArea.bottom() - size.height() + 1)));
    }
    return placed;
}

void ShowHelpTopic(int topic, QWidget* owner)
{
    if (!owner)
        owner = QApplication::activeWindow();
    if (!TheHelpWindow) {
        TheHelpWindow = new THelpWindow;
        static bool cleanupAdded = false;
        if (!cleanupAdded) {
            qAddPostRoutine(DeleteHelpWindow);
            cleanupAdded = true;
        }
    }
    TheHelpWindow->ShowTopic(topic);
    // A window already on show stays where the user has put it.
    if (owner && owner->window() != TheHelpWindow && !TheHelpWindow->isVisible()) {
        const QWidget* top = owner->window();
        const QScreen* screen = top->screen();
        TheHelpWindow->move(
            PlaceOverOwner(top->frameGeometry(), TheHelpWindow->frameGeometry().size(),
                           screen ? screen->availableGeometry() : QRect())
                .topLeft());
    }
    TheHelpWindow->show();
    TheHelpWindow->raise();
    TheHelpWindow->activateWindow();
}

THelpWindow* OpenHelpWindow()
{
    return TheHelpWindow.data();
}
