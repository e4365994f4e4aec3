// Any window size: the panes follow the window at once, the pictures are fitted anew once the
// size has stopped changing, F11 toggles full screen, and the window is laid out again when the
// window manager's frame becomes known, so that the outer window keeps its designed bounds.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

void TMosavelForm::SetUpWindowSizing()
{
    RefitTimer = new QTimer(this);
    RefitTimer->setSingleShot(true);
    RefitTimer->setInterval(RefitDelay);
    connect(RefitTimer, &QTimer::timeout, this, [this] { RefitPicture(); });

    installEventFilter(this);
    ClientArea->installEventFilter(this);
}

bool TMosavelForm::RefitPending() const
{
    return (RefitTimer && RefitTimer->isActive()) || RefitDecoding;
}

bool TMosavelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize) {
        const QSize boardPane = PuzzlePictureGroupBox->size();
        const QSize originalPane = OriginalPictureGroupBox->size();
        LayOutPanes();
        // Every change restarts the wait: no decode while the size is still changing.
        if (ImagesVisible() && PuzzlePictureImage != RefitFailedBoard &&
            (PuzzlePictureGroupBox->size() != boardPane || OriginalPictureGroupBox->size() != originalPane))
            RefitTimer->start();
    } else if (watched == this) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            SizedByPlayer = SizedByPlayer || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
            break;
        case QEvent::Resize:
            if (!isMaximized() && !isFullScreen() && size() != ArrangedSize)
                SizedByPlayer = true;
            FollowFrame();
            break;
        case QEvent::Show:
        case QEvent::Move:
            FollowFrame();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMosavelForm::FollowFrame()
{
    const QWindow* window = windowHandle();
    if (!window || !isVisible() || isMaximized() || isFullScreen() || !ArrangedWorkArea.isValid())
        return;
    const QMargins frame = window->frameMargins();
    if (frame == KnownFrame)
        return;
    // The frame came (or changed): the designed bounds hold for the framed window.
    if (SizedByPlayer) {
        KnownFrame = frame;
    } else {
        ArrangeControlsIn(ArrangedWorkArea);
    }
    const QScreen* screen = this->screen();
    FitIntoWorkArea(screen ? screen->availableGeometry() : ArrangedWorkArea);
}

void TMosavelForm::FitIntoWorkArea(const QRect& workArea)
{
    if (isMaximized() || isFullScreen() || workArea.isEmpty())
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect outer(pos(), QSize(width() + frame.left() + frame.right(), height() + frame.top() + frame.bottom()));
    if (workArea.contains(outer))
        return;
    const int outerWidth = std::min(outer.width(), workArea.width());
    const int outerHeight = std::min(outer.height(), workArea.height());
    const QSize client(outerWidth - frame.left() - frame.right(), outerHeight - frame.top() - frame.bottom());
    setMinimumSize(minimumSize().boundedTo(client));
    if (client != size()) {
        if (!SizedByPlayer)
            ArrangedSize = client;
        resize(client);
    }
    move(std::clamp(outer.left(), workArea.left(), workArea.left() + workArea.width() - outerWidth),
         std::clamp(outer.top(), workArea.top(), workArea.top() + workArea.height() - outerHeight));
    if (!isVisible()) {  // a hidden window lays out its central widget only when shown
        ClientArea->resize(client.width(), client.height() - MainMenu->sizeHint().height());
        LayOutPanes();
    }
}

void TMosavelForm::RefitPicture()
{
    RefitTimer->stop();
    const TPieceMap& board = Game.Board();
    if (!ImagesVisible() || !Game.HasPicture() || board.ResultedColumns < 1 || board.ResultedRows < 1)
        return;
    // The same grid and the same map, fitted to the panes as they are now, decoded before
    // anything changes: a picture that cannot be read any more leaves the board as it was, and
    // is not tried again for this picture.
    TLoad load;
    load.Context = "TMosavelForm::RefitPicture";
    load.Description = "Failed to load file.";
    load.FileName = Game.PictureTitle();
    load.Carried = Game.CarriedPicture();
    load.Counts = {board.ColumnsCount, board.RowsCount};
    load.StoredColumns = board.ResultedColumns;
    load.StoredRows = board.ResultedRows;
    load.Show = [this, fitted = Game.Pictures()](const TBoardPictures& pictures) {
        RefitDecoding = false;
        if (Game.Pictures() == fitted)  // still the game it was asked for
            Game.RefitPictures(KeepPictures(pictures));
    };
    load.Abandon = [this, board = PuzzlePictureImage](bool failed) {
        RefitDecoding = false;
        if (failed)
            RefitFailedBoard = board;
    };
    StartLoad(std::move(load));
    RefitDecoding = true;
}
