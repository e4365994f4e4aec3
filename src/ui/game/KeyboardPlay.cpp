#include "ui/game/KeyboardPlay.h"

#include "ui/game/GameTexts.h"
#include "ui/game/TMosavelForm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
// No frame of the board is magenta or wider than one pixel: the cursor is three pixels of
// magenta between a white and a black line, which shows over any picture and either grid.
const QColor CursorColor(255, 0, 255);
constexpr int CursorWidth = 3;
// The carried piece's mark lies inside the cursor's lines, so that both show when the cursor
// is on the carried piece (as it is right after Enter): a band of cyan, a colour of neither
// the cursor nor any frame (yellow, red, silver, black), between two black lines.
const QColor CarriedColor(0, 255, 255);
constexpr int CarriedInset = CursorWidth + 1;  // the cursor's band and its white line
constexpr int CarriedWidth = 3;

constexpr const char* KeyboardPlayProperty = "MosavelKeyboardPlay";

class TCellCursor : public QWidget {
public:
    TCellCursor(const TMosavelForm& form, const TKeyboardPlay& play, QWidget* parent)
        : QWidget(parent)
        , Form(form)
        , Play(play)
    {
        setObjectName("CellCursor");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        // Over the whole group box, whatever size it takes.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    // The cursor's cell (and the carried piece's) in this widget's coordinates.
    QRect CellRect(int32_t column, int32_t row) const
    {
        const TBitmapImage* board = Form.PuzzlePictureImage;
        return QRect(board->x() + column * Form.PieceWidth, board->y() + row * Form.PieceHeight, Form.PieceWidth,
                     Form.PieceHeight);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!Form.PuzzlePictureImage || Form.PieceWidth <= 0 || Form.PieceHeight <= 0)
            return;
        QPainter painter(this);
        const QRect cell = CellRect(Play.CursorColumn, Play.CursorRow);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(-1, -1, 0, 0));
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), CursorWidth), CursorColor);
        painter.fillRect(QRect(cell.left(), cell.bottom() - CursorWidth + 1, cell.width(), CursorWidth), CursorColor);
        painter.fillRect(QRect(cell.left(), cell.top(), CursorWidth, cell.height()), CursorColor);
        painter.fillRect(QRect(cell.right() - CursorWidth + 1, cell.top(), CursorWidth, cell.height()), CursorColor);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell.adjusted(CursorWidth, CursorWidth, -CursorWidth - 1, -CursorWidth - 1));
        if (Play.CarryingPiece) {
            // Kept on the piece until it is dropped or put back; narrower in a small cell.
            const TPieceMap& board = Form.Game.Board();
            const QRect carried = CellRect(board.DragColumn, board.DragRow);
            const int room = std::min(carried.width(), carried.height()) / 2 - CarriedInset - 2;
            const int width = std::clamp(room, 1, CarriedWidth);
            const QRect outer = carried.adjusted(CarriedInset, CarriedInset, -CarriedInset, -CarriedInset);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(outer.adjusted(0, 0, -1, -1));
            const QRect band = outer.adjusted(1, 1, -1, -1);
            painter.fillRect(QRect(band.left(), band.top(), band.width(), width), CarriedColor);
            painter.fillRect(QRect(band.left(), band.bottom() - width + 1, band.width(), width), CarriedColor);
            painter.fillRect(QRect(band.left(), band.top(), width, band.height()), CarriedColor);
            painter.fillRect(QRect(band.right() - width + 1, band.top(), width, band.height()), CarriedColor);
            painter.drawRect(band.adjusted(width, width, -width - 1, -width - 1));
        }
    }

private:
    const TMosavelForm& Form;
    const TKeyboardPlay& Play;
};

struct TPlayKey {
    const char* name;
    QKeySequence sequence;
};

void NameImages(TMosavelForm& form)
{
    form.PuzzlePictureImage->setAccessibleName("Board");
    form.PuzzlePictureImage->setAccessibleDescription(
        "The pieces of the puzzle; a piece in its own cell has a yellow frame.");
    form.OriginalPictureImage->setAccessibleName("Original picture");
    form.OriginalPictureImage->setAccessibleDescription("The whole picture in order.");
}
}  // namespace

TKeyboardPlay::TKeyboardPlay(TMosavelForm& form)
    : QObject(&form)
    , Form(form)
{
    CellCursor = new TCellCursor(Form, *this, Form.PuzzlePictureGroupBox);
    const TPlayKey keys[] = {
        {"CursorLeftAction", Qt::Key_Left},   {"CursorRightAction", Qt::Key_Right},
        {"CursorUpAction", Qt::Key_Up},       {"CursorDownAction", Qt::Key_Down},
        {"PickOrDropAction", Qt::Key_Return}, {"PickOrDropEnterAction", Qt::Key_Enter},
        {"MirrorHorizAction", Qt::Key_H},     {"MirrorVertAction", Qt::Key_V},
        {"MarkCellAction", Qt::Key_M},        {"DropNothingAction", Qt::Key_Escape},
    };
    for (const TPlayKey& key : keys) {
        auto* action = new QAction(&Form);
        action->setObjectName(key.name);
        action->setShortcut(key.sequence);
        action->setEnabled(false);
        action->setProperty(KeyboardPlayProperty, true);
        const int code = key.sequence[0].key();
        connect(action, &QAction::triggered, this, [this, code] { Key(code); });
        Form.addAction(action);
    }

    Form.PuzzlePictureGroupBox->setFocusPolicy(Qt::ClickFocus);
    Form.PuzzlePictureGroupBox->setAccessibleName("Board");
    Form.PuzzlePictureGroupBox->setAccessibleDescription(
        "The puzzle. Arrow keys move the cell cursor, Enter picks up and drops a piece, H and V mirror it, "
        "M marks the cell.");
    Form.OriginalPictureGroupBox->setAccessibleName("Original picture");
    Form.OriginalPictureGroupBox->setAccessibleDescription("The whole picture in order, the model to copy.");
    NameImages(Form);
    const std::pair<QLabel*, const char*> labels[] = {
        {Form.TipsLabel, "Tip"},
        {Form.MovesCountLabel, "Moves"},
        {Form.WrongMovesLabel, "Wrong moves"},
        {Form.RemainingCountLabel, "Pieces remaining"},
        {Form.PositionLabel, "Cell under the pointer or the cursor"},
    };
    // A label's accessible name is its text, which a screen reader reads; the role goes beside it.
    for (const auto& [label, name] : labels)
        label->setAccessibleDescription(name);

    connect(&Form, &TMosavelForm::PicturesReplaced, this, [this] { PicturesReplaced(); });
    Form.Game.AddObserver(this);
}

TKeyboardPlay::~TKeyboardPlay()
{
    Form.Game.RemoveObserver(this);
}

void TKeyboardPlay::PicturesReplaced()
{
    NameImages(Form);
    StopCarrying();
    CellCursor->hide();
    CellCursor->raise();
    const bool playing = Form.ImagesVisible();
    for (QAction* action : Form.actions())
        if (action->property(KeyboardPlayProperty).toBool())
            action->setEnabled(playing);
}

void TKeyboardPlay::StopCarrying()
{
    CarryingPiece = false;
    CellCursor->update();
}

void TKeyboardPlay::FocusBoard()
{
    // Only within the game window: a dialog or the help window keeps its own.
    if (QWidget* focus = QApplication::focusWidget(); !focus || focus->window() == &Form)
        Form.PuzzlePictureGroupBox->setFocus(Qt::OtherFocusReason);
}

void TKeyboardPlay::GameChanged(const TGame& game, const TGameChange& change)
{
    if (change.Has(TGameChange::Game) && game.HasPicture())
        FocusBoard();
    // Nothing is carried across another game, and a solved board takes no more moves.
    if (change.Has(TGameChange::Game) || (change.Has(TGameChange::Phase) && game.Phase() == TGamePhase::Solved)) {
        StopCarrying();
        if (game.Phase() == TGamePhase::Solved)
            CellCursor->hide();
    }
}

void TKeyboardPlay::Key(int key)
{
    TGame& game = Form.Game;
    const TPieceMap& board = game.Board();
    if (!Form.ImagesVisible() || board.ResultedColumns < 1 || board.ResultedRows < 1 || Form.PieceWidth < 1 ||
        Form.PieceHeight < 1)
        return;
    game.Input();
    CursorColumn = std::clamp(CursorColumn, 0, board.ResultedColumns - 1);
    CursorRow = std::clamp(CursorRow, 0, board.ResultedRows - 1);
    const int32_t x = CursorColumn * Form.PieceWidth + Form.PieceWidth / 2;
    const int32_t y = CursorRow * Form.PieceHeight + Form.PieceHeight / 2;
    switch (key) {
    case Qt::Key_Left:
        CursorColumn = std::max(CursorColumn - 1, 0);
        break;
    case Qt::Key_Right:
        CursorColumn = std::min(CursorColumn + 1, board.ResultedColumns - 1);
        break;
    case Qt::Key_Up:
        CursorRow = std::max(CursorRow - 1, 0);
        break;
    case Qt::Key_Down:
        CursorRow = std::min(CursorRow + 1, board.ResultedRows - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!CarryingPiece) {
            // As a left press: the drag cell is set, a piece in place stays where it is.
            game.SetDragCell(CursorColumn, CursorRow);
            CarryingPiece = !board.IsPieceInPlace(CursorColumn, CursorRow);
        } else if (CursorColumn == board.DragColumn && CursorRow == board.DragRow) {
            CarryingPiece = false;  // put back where it was
        } else if (game.AcceptsDropOn(CursorColumn, CursorRow)) {
            CarryingPiece = false;
            Form.PuzzlePictureImageDragDrop(nullptr, x, y);
        } else {
            QApplication::beep();  // a cell in place takes no piece
        }
        break;
    case Qt::Key_H:
    case Qt::Key_V: {
        // As Ctrl and Shift clicks; a carried piece stays carried.
        const int32_t dragColumn = board.DragColumn, dragRow = board.DragRow;
        Form.PuzzlePictureImageMouseDown(TMouseButton::mbLeft,
                                         {TShiftKey::ssLeft, key == Qt::Key_H ? TShiftKey::ssCtrl : TShiftKey::ssShift},
                                         x, y);
        if (CarryingPiece)
            game.SetDragCell(dragColumn, dragRow);
        break;
    }
    case Qt::Key_M:
        Form.PuzzlePictureImageMouseDown(TMouseButton::mbRight, {TShiftKey::ssRight}, x, y);
        break;
    case Qt::Key_Escape:
        CarryingPiece = false;
        break;
    default:
        return;
    }
    Form.PositionLabel->setText(QString::fromStdString(PositionText(CursorColumn, CursorRow)));
    Form.PositionLabel->adjustSize();
    if (game.Phase() == TGamePhase::Solved)
        return;  // the solved moment shows the whole picture, without a cursor
    CellCursor->show();
    CellCursor->raise();
    CellCursor->update();
}
