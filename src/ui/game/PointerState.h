#pragma once
// The keys and buttons of a Qt pointer event as the game's shift state.

#include "core/input/ShiftState.h"

#include <Qt>
#include <optional>

class QMouseEvent;
enum class TMouseButton;

// Shift, Alt and Ctrl from the modifiers (Meta and the keypad mark count for nothing), the
// left, right and middle buttons held, and the double-click mark.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick);
TShiftState ShiftStateOf(const QMouseEvent& event);

// The button that caused a press; none for the buttons the game has no use for.
std::optional<TMouseButton> PressedButtonOf(const QMouseEvent& event);
