// The window's size and place on the screen, the two panes, the grid counts and the piece size.
#include "ui/game/TMosavelForm.h"

#include "ui/input/GetIntFromComboBox.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
TLayoutRect LayoutRectOf(const QWidget* widget)
{
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

void Place(QWidget* widget, const TLayoutRect& rect)
{
    widget->setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
}

void Place(TBitmapImage* image, const TLayoutRect& rect)
{
    image->SetBounds(rect.Left, rect.Top, rect.Width, rect.Height);
}
}  // namespace

void TMosavelForm::ArrangeControls()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect workArea =
        screen ? screen->availableGeometry() : QRect(0, 0, MinimumWindowWidth, MinimumWindowHeight);
    ArrangeControlsIn(workArea);
    FitIntoWorkArea(workArea);
}

void TMosavelForm::ArrangeControlsIn(const QRect& workArea)
{
    const TLayoutRect bounds = ComputeWindowBounds(workArea.width(), workArea.height());
    // The bounds are the outer window's; Qt sizes the window within its frame, which is known
    // only once the window manager has framed it (none before the first show). The window
    // is laid out again when the frame becomes known or changes (FollowFrame).
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    KnownFrame = frame;
    ArrangedWorkArea = workArea;
    SizedByPlayer = false;
    const int menuHeight = MainMenu->sizeHint().height();
    const int clientWidth = bounds.Width - frame.left() - frame.right();
    const int clientHeight = bounds.Height - frame.top() - frame.bottom() - menuHeight;
    // Any size the player likes, down to a board pane that still shows a picture.
    setMinimumSize(std::min(clientWidth, MinimumClientWidth), std::min(clientHeight, MinimumClientHeight) + menuHeight);
    ArrangedSize = QSize(clientWidth, clientHeight + menuHeight);
    resize(ArrangedSize);
    move(bounds.Left, bounds.Top);
    ClientArea->resize(clientWidth, clientHeight);
    LayOutPanes();
}

void TMosavelForm::LayOutPanes()
{
    TPaneControls controls;
    controls.MainPanelWidth = MainPanel->width();
    controls.OriginalGroupBox = LayoutRectOf(OriginalPictureGroupBox);
    controls.OriginalImage = LayoutRectOf(OriginalPictureImage);
    controls.PuzzleGroupBox = LayoutRectOf(PuzzlePictureGroupBox);
    controls.PuzzleImage = LayoutRectOf(PuzzlePictureImage);
    const TPaneLayout layout = ComputePaneLayout(ClientArea->width(), ClientArea->height(), controls);
    Place(OriginalPictureGroupBox, layout.OriginalGroupBox);
    Place(PuzzlePictureGroupBox, layout.PuzzleGroupBox);
    // A picture on show keeps its images and piece size until it is fitted anew (RefitPicture).
    if (ImagesVisible())
        return;
    Place(OriginalPictureImage, layout.OriginalImage);
    Place(PuzzlePictureImage, layout.PuzzleImage);
    ComputePieceSize();
}

QSize TMosavelForm::ClientSize() const
{
    return {width(), height() - MainMenu->sizeHint().height()};
}

TGridCounts TMosavelForm::ReadGridCounts() const
{
    return {GetIntFromComboBox(ColumnsCountComboBox, 5, 30, DefaultGridCount),
            GetIntFromComboBox(RowsCountComboBox, 5, 30, DefaultGridCount)};
}

void TMosavelForm::ComputePieceSize()
{
    // A group box's client area is the whole box here, as the layout figures assume.
    const TGridCounts counts = ReadGridCounts();
    const TPieceSize size = ::ComputePieceSize(PuzzlePictureGroupBox->width(), PuzzlePictureGroupBox->height(),
                                               PuzzlePictureImage->y(), counts.Columns, counts.Rows);
    PieceWidth = size.Width;
    PieceHeight = size.Height;
}
