#pragma once
// Message boxes with fixed captions and icons, and the two beeps. They go to the installed
// IMessageBoxes; with none installed a box cannot be shown (result 2, warning beep).

#include <string>

int MyMessageBox(const std::string& caption, const std::string& text, unsigned flags);
void MessageDialog(const std::string& text);
void WarningDialog(const std::string& text);
bool QueryDialog(const std::string& text);
void SimpleBeep();
void WarningBeep();
