#pragma once
// Reads a whole number typed or chosen in a combo box. An empty box gives the default; a text
// that is not a number, or a number outside minimum .. maximum (both allowed), is corrected:
// the user is warned, the box gets the focus and shows the default, and the default is the
// result. Never fails to its caller; Err.Flag is false afterwards.

#include <cstdint>

class QComboBox;

int32_t GetIntFromComboBox(QComboBox* box, int32_t minimum, int32_t maximum, int32_t defaultValue);
// Any 32-bit number, default 0.
int32_t GetIntFromComboBox(QComboBox* box);
