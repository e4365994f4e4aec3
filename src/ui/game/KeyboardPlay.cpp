// Keyboard play on the board and the window's accessible names. The keys are window shortcuts,
// as the menu's plain keys are, so they act whichever control has the focus; they are enabled
// only while a picture is on show, so that without one the arrows still reach the controls.
// Every move goes through the same handlers as the pointer's, with the same rules and counters.
#include "ui/game/TMosavelForm.h"

#include "ui/game/GameTexts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

namespace {
// No frame of the board is magenta or wider than one pixel: the cursor is three pixels of
// magenta between a white and a black line, which shows over any picture and either grid.
const QColor CursorColor(255, 0, 255);
constexpr int CursorWidth = 3;

class TCellCursor : public QWidget {
public:
    TCellCursor(TMosavelForm& form, QWidget* parent)
        : QWidget(parent), Form(form)
    {
        setObjectName("CellCursor");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // The cursor's cell (and the carried piece's) in this widget's coordinates.
    QRect CellRect(int32_t column, int32_t row) const
    {
        const TBitmapImage* board = Form.PuzzlePictureImage;
        return QRect(board->x() + column * Form.PieceWidth, board->y() + row * Form.PieceHeight, Form.PieceWidth,
                     Form.PieceHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!Form.PuzzlePictureImage || Form.PieceWidth <= 0 || Form.PieceHeight <= 0)
            return;
        QPainter painter(this);
        if (Form.CarryingPiece) {
            // The carried piece keeps a dashed mark until it is dropped.
            QPen dashed(CursorColor, 2, Qt::DashLine);
            painter.setPen(dashed);
            painter.drawRect(CellRect(Form.Board.DragColumn, Form.Board.DragRow).adjusted(2, 2, -3, -3));
        }
        const QRect cell = CellRect(Form.CursorColumn, Form.CursorRow);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(-1, -1, 0, 0));
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), CursorWidth), CursorColor);
        painter.fillRect(QRect(cell.left(), cell.bottom() - CursorWidth + 1, cell.width(), CursorWidth), CursorColor);
        painter.fillRect(QRect(cell.left(), cell.top(), CursorWidth, cell.height()), CursorColor);
        painter.fillRect(QRect(cell.right() - CursorWidth + 1, cell.top(), CursorWidth, cell.height()), CursorColor);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell.adjusted(CursorWidth, CursorWidth, -CursorWidth - 1, -CursorWidth - 1));
    }

private:
    TMosavelForm& Form;
};

constexpr const char* KeyboardPlayProperty = "MosavelKeyboardPlay";

struct TPlayKey {
    const char* name;
    QKeySequence sequence;
};
}  // namespace

void TMosavelForm::SetUpKeyboardPlay()
{
    CellCursor = new TCellCursor(*this, PuzzlePictureGroupBox);
    CellCursor->setGeometry(PuzzlePictureGroupBox->rect());
    PuzzlePictureGroupBox->installEventFilter(this);
    OriginalPictureGroupBox->installEventFilter(this);
    PuzzlePictureImage->installEventFilter(this);
    OriginalPictureImage->installEventFilter(this);
    const TPlayKey keys[] = {
        {"CursorLeftAction", Qt::Key_Left},   {"CursorRightAction", Qt::Key_Right},
        {"CursorUpAction", Qt::Key_Up},       {"CursorDownAction", Qt::Key_Down},
        {"PickOrDropAction", Qt::Key_Return}, {"PickOrDropEnterAction", Qt::Key_Enter},
        {"MirrorHorizAction", Qt::Key_H},     {"MirrorVertAction", Qt::Key_V},
        {"MarkCellAction", Qt::Key_M},        {"DropNothingAction", Qt::Key_Escape},
    };
    for (const TPlayKey& key : keys) {
        auto* action = new QAction(this);
        action->setObjectName(key.name);
        action->setShortcut(key.sequence);
        action->setEnabled(false);
        action->setProperty(KeyboardPlayProperty, true);
        const int code = key.sequence[0].key();
        connect(action, &QAction::triggered, this, [this, code] { KeyboardPlayKey(code); });
        addAction(action);
    }

    // F1: the help topic of the game window, as the Help menu shows it.
    auto* help = new QAction(this);
    help->setObjectName("HelpKeyAction");
    help->setShortcut(Qt::Key_F1);
    connect(help, &QAction::triggered, this, [this] { HelpMenuClick(); });
    addAction(help);

    PuzzlePictureGroupBox->setAccessibleName("Board");
    PuzzlePictureGroupBox->setAccessibleDescription(
        "The puzzle. Arrow keys move the cell cursor, Enter picks up and drops a piece, H and V mirror it, "
        "M marks the cell.");
    OriginalPictureGroupBox->setAccessibleName("Original picture");
    OriginalPictureGroupBox->setAccessibleDescription("The whole picture in order, the model to copy.");
    NameImageForAccessibility(PuzzlePictureImage);
    NameImageForAccessibility(OriginalPictureImage);
    const std::pair<QLabel*, const char*> labels[] = {
        {TipsLabel, "Tip"},
        {MovesCountLabel, "Moves"},
        {WrongMovesLabel, "Wrong moves"},
        {RemainingCountLabel, "Pieces remaining"},
        {PositionLabel, "Cell under the pointer or the cursor"},
    };
    // A label's accessible name is its text, which a screen reader reads; the role goes beside it.
    for (const auto& [label, name] : labels)
        label->setAccessibleDescription(name);
}

void TMosavelForm::NameImageForAccessibility(TBitmapImage* image)
{
    if (image == PuzzlePictureImage) {
        image->setAccessibleName("Board");
        image->setAccessibleDescription("The pieces of the puzzle; a piece in its own cell has a yellow frame.");
    } else if (image == OriginalPictureImage) {
        image->setAccessibleName("Original picture");
        image->setAccessibleDescription("The whole picture in order.");
    }
}

bool TMosavelForm::KeyboardPlayEvent(QObject* watched, QEvent* event)
{
    if (!CellCursor)
        return false;  // not set up yet
    // Every picture load makes new images: they are named, and the cursor stays above them.
    if (watched == PuzzlePictureGroupBox || watched == OriginalPictureGroupBox) {
        if (watched == PuzzlePictureGroupBox && event->type() == QEvent::Resize)
            CellCursor->setGeometry(PuzzlePictureGroupBox->rect());
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child != CellCursor && child->isWidgetType())
                child->installEventFilter(this);
            // Once the load has put the new image in its place: named, and the cursor above it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    NameImageForAccessibility(PuzzlePictureImage);
                    NameImageForAccessibility(OriginalPictureImage);
                    CellCursor->raise();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if ((watched == PuzzlePictureImage || watched == OriginalPictureImage) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        NameImageForAccessibility(static_cast<TBitmapImage*>(watched));
        const bool playing = ImagesVisible();
        for (QAction* action : actions())
            if (action->property(KeyboardPlayProperty).toBool())
                action->setEnabled(playing);
        if (!playing) {
            CarryingPiece = false;
            CellCursor->hide();
        }
        return false;
    }
    return false;
}

void TMosavelForm::KeyboardPlayKey(int key)
{
    if (!ImagesVisible() || Board.ResultedColumns < 1 || Board.ResultedRows < 1 || PieceWidth < 1 || PieceHeight < 1)
        return;
    PlayClock.Input(ClockNow());
    CursorColumn = std::clamp(CursorColumn, 0, Board.ResultedColumns - 1);
    CursorRow = std::clamp(CursorRow, 0, Board.ResultedRows - 1);
    const int32_t x = CursorColumn * PieceWidth + PieceWidth / 2;
    const int32_t y = CursorRow * PieceHeight + PieceHeight / 2;
    switch (key) {
    case Qt::Key_Left:
        CursorColumn = std::max(CursorColumn - 1, 0);
        break;
    case Qt::Key_Right:
        CursorColumn = std::min(CursorColumn + 1, Board.ResultedColumns - 1);
        break;
    case Qt::Key_Up:
        CursorRow = std::max(CursorRow - 1, 0);
        break;
    case Qt::Key_Down:
        CursorRow = std::min(CursorRow + 1, Board.ResultedRows - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!CarryingPiece) {
            // As a left press: the drag cell is set, a piece in place stays where it is.
            Board.DragColumn = CursorColumn;
            Board.DragRow = CursorRow;
            CarryingPiece = !Board.IsPieceInPlace(CursorColumn, CursorRow);
        } else if (CursorColumn == Board.DragColumn && CursorRow == Board.DragRow) {
            CarryingPiece = false;  // put back where it was
        } else if (Board.AcceptsDropOn(CursorColumn, CursorRow)) {
            CarryingPiece = false;
            PuzzlePictureImageDragDrop(nullptr, x, y);
        } else {
            QApplication::beep();  // a cell in place takes no piece
        }
        break;
    case Qt::Key_H:
    case Qt::Key_V: {
        // As Ctrl and Shift clicks; a carried piece stays carried.
        const int32_t dragColumn = Board.DragColumn, dragRow = Board.DragRow;
        PuzzlePictureImageMouseDown(TMouseButton::mbLeft,
                                    {TShiftKey::ssLeft, key == Qt::Key_H ? TShiftKey::ssCtrl : TShiftKey::ssShift},
                                    x, y);
        if (CarryingPiece) {
            Board.DragColumn = dragColumn;
            Board.DragRow = dragRow;
        }
        break;
    }
    case Qt::Key_M:
        PuzzlePictureImageMouseDown(TMouseButton::mbRight, {TShiftKey::ssRight}, x, y);
        break;
    case Qt::Key_Escape:
        CarryingPiece = false;
        break;
    default:
        return;
    }
    PositionLabel->setText(QString::fromStdString(PositionText(CursorColumn, CursorRow)));
    PositionLabel->adjustSize();
    CellCursor->show();
    CellCursor->raise();
    CellCursor->update();
}

void TMosavelForm::AfterCountersShown(int32_t remaining)
{
    // A screen reader hears the remaining count whenever it changes.
    const QString text = RemainingCountLabel->text();
    if (text != AnnouncedRemaining) {
        AnnouncedRemaining = text;
        QAccessibleEvent announcement(RemainingCountLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
    FollowMoves(remaining);
}
