#pragma once
// Gives a control the input focus without failing: a control that cannot take it (hidden,
// disabled, on a hidden window) keeps its state and only the trap stamp stays in Err.

class QWidget;

void MyFocusControl(QWidget* control);
