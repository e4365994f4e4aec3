/*
 * Sends boxes and beeps to the installed IMessageBoxes. The dialogs go through MyMessageBox, which
 * reduces the answer to 1 for OK and 2 for everything else.
 */
#include "core/error/Dialogs.h"

#include "core/error/UserDialogs.h"

int MyMessageBox(const std::string& caption, const std::string& text, unsigned flags)
{
    // This start value makes a missing installation end like a box that could not appear.
    int result = MessageBoxResult::CannotShow;
    if (IMessageBoxes* boxes = InstalledMessageBoxes())
        result = boxes->ShowMessageBox(text, caption, flags | MessageBoxFlag::TaskModal);
    if (result == MessageBoxResult::CannotShow)
        WarningBeep();
    return result == MessageBoxResult::Ok ? 1 : 2;
}

void MessageDialog(const std::string& text)
{
    MyMessageBox("Message", text, MessageBoxFlag::IconInformation);
}

void WarningDialog(const std::string& text)
{
    MyMessageBox("Warning", text, MessageBoxFlag::IconExclamation);
}

bool QueryDialog(const std::string& text)
{
    // Cancel and a box that cannot be shown both give false.
    return MyMessageBox("Query", text, MessageBoxFlag::OkCancel | MessageBoxFlag::IconQuestion) == 1;
}

void SimpleBeep()
{
    if (IMessageBoxes* boxes = InstalledMessageBoxes())
        boxes->PlaySound(MessageBoxFlag::Ok);
}

void WarningBeep()
{
    // With nothing installed this stays silent.
    if (IMessageBoxes* boxes = InstalledMessageBoxes())
        boxes->PlaySound(MessageBoxFlag::IconExclamation);
}
