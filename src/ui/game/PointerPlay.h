#pragma once
// Pointer play on the two pictures: binds the pointer's events of every new image control to
// the window's handlers, drags a piece, and shows the piece hint. The rules are the model's,
// through the window's handlers.
//
// A drag is the window's own: while the button is held the piece's picture follows the
// pointer, drawn by the window over both pictures, each picture under it is asked whether it
// accepts the drop (the window's DragOver handlers), and the release over one that accepts
// drops the piece there (its DragDrop handler); a release elsewhere, Escape, or a pointer that
// lost its button ends the drag with no change. Files dragged from the file manager still come
// through the system's drag and drop, to the window's own drop.

#include "core/game/Game.h"
#include "core/input/ShiftState.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <cstdint>

class QWidget;
class TBitmapImage;
class TMosavelForm;
enum class TMouseButton;

class TPointerPlay : public QObject, private IGameObserver {
public:
    explicit TPointerPlay(TMosavelForm& form);
    ~TPointerPlay() override;

    // Starts the drag of the piece in the drag cell, pressed at (x, y) on the board.
    void BeginPieceDrag(int32_t x, int32_t y);
    // How many drags the board began.
    int DragsBegun() const { return DragCount; }
    bool Dragging() const { return DragPicture != nullptr; }
    // The pointer at `global` (screen coordinates) while dragging, and the button let go there.
    void DragTo(QPoint global);
    void DropAt(QPoint global);
    // Ends a drag with no change.
    void CancelDrag();

    // The piece hint that Ctrl and Alt show over the board; empty text hides it.
    void ShowHint(const QString& hint);
    QString Hint() const;

private:
    // The four pointer handlers of one picture; both pictures are bound the same way.
    struct THandlers {
        void (TMosavelForm::*MouseMove)(TShiftState, int32_t, int32_t);
        void (TMosavelForm::*MouseDown)(TMouseButton, TShiftState, int32_t, int32_t);
        void (TMosavelForm::*DragOver)(QObject*, int32_t, int32_t, bool&);
        void (TMosavelForm::*DragDrop)(QObject*, int32_t, int32_t);
    };
    void BindImages();
    void Bind(TBitmapImage* image, const THandlers& handlers);
    // The picture under the point and the point in its coordinates; none over anything else.
    TBitmapImage* ImageAt(QPoint global, QPoint& local) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A board changed under a drag (a drop made another way, another game) ends it.
    void GameChanged(const TGame& game, const TGameChange& change) override;

    TMosavelForm& Form;
    int DragCount = 0;
    QWidget* DragPicture = nullptr;  // over the window while a drag runs
    QPoint HotSpot;                  // where the pointer holds the piece's picture
    bool Accepting = false;          // the place under the pointer takes the piece
};
