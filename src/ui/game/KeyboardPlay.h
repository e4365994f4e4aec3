#pragma once
// Keyboard play on the board, and the window's accessible names. Arrows move a cell cursor,
// Enter picks up the piece under it and drops it on the cursor's cell, H and V mirror it, M
// marks the cell, Escape drops nothing. The keys are window shortcuts, as the menu's plain
// keys are, so they act whichever control has the focus; they are enabled only while a picture
// is on show, so that without one the arrows still reach the controls. Every move goes through
// the window's pointer handlers, with the same rules and counters.

#include "core/game/Game.h"

#include <QObject>

#include <cstdint>

class QWidget;
class TMosavelForm;

class TKeyboardPlay : public QObject, private IGameObserver {
public:
    explicit TKeyboardPlay(TMosavelForm& form);
    ~TKeyboardPlay() override;

    // A key of keyboard play (Qt::Key_Left, Qt::Key_Return, Qt::Key_H, ...).
    void Key(int key);
    // The keyboard focus to the board, where play goes on (after a load and a shuffle): a count
    // box keeping it would take Home, End and the page keys for the next picture's board. The
    // board takes the focus by a click or this call only, so that Tab keeps the panel's order.
    void FocusBoard();

    int32_t CursorColumn = 0;
    int32_t CursorRow = 0;
    bool CarryingPiece = false;
    // The cell cursor's widget over the board; shown once a key of keyboard play was used.
    QWidget* CellCursor = nullptr;

private:
    void GameChanged(const TGame& game, const TGameChange& change) override;
    // New image controls: named, the cursor above them, the keys on while they show.
    void PicturesReplaced();
    void StopCarrying();

    TMosavelForm& Form;
};
