/*
 * Translates Qt's modifiers and buttons into the game's shift set and button names, which the
 * picture handlers work with. The set tells what is held during an event, while the pressed button
 * tells what caused it.
 */
#include "ui/game/PointerState.h"

#include "ui/game/TMosavelForm.h"

#include <QMouseEvent>

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift.Include(TShiftKey::ssShift);
    if (modifiers & Qt::AltModifier)
        shift.Include(TShiftKey::ssAlt);
    if (modifiers & Qt::ControlModifier)
        shift.Include(TShiftKey::ssCtrl);
    // Held buttons include the one just pressed, but not one just released.
    if (buttons & Qt::LeftButton)
        shift.Include(TShiftKey::ssLeft);
    if (buttons & Qt::RightButton)
        shift.Include(TShiftKey::ssRight);
    if (buttons & Qt::MiddleButton)
        shift.Include(TShiftKey::ssMiddle);
    if (doubleClick)
        shift.Include(TShiftKey::ssDouble);
    return shift;
}

TShiftState ShiftStateOf(const QMouseEvent& event)
{
    return ShiftStateOf(event.modifiers(), event.buttons(), event.type() == QEvent::MouseButtonDblClick);
}

// A move has no causing button, so it gives none, like the extra side buttons.
std::optional<TMouseButton> PressedButtonOf(const QMouseEvent& event)
{
    switch (event.button()) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}
