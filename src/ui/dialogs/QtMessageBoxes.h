#pragma once
// The message boxes and sounds of the running program, on QMessageBox: application-modal,
// parented to the active window, the first button (OK) the default.

#include "core/error/UserDialogs.h"

class QtMessageBoxes : public IMessageBoxes {
public:
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void PlaySound(unsigned soundFlags) override;
};
