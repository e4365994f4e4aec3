/*
 * Holds one pointer for each of the two interfaces, both null at first; installing overwrites the
 * earlier pointer without touching its object.
 */
#include "core/error/UserDialogs.h"

namespace {
IMessageBoxes* MessageBoxes = nullptr;
IErrorDialog* ErrorDialog = nullptr;
}  // namespace

void InstallMessageBoxes(IMessageBoxes* boxes)
{
    MessageBoxes = boxes;
}

IMessageBoxes* InstalledMessageBoxes()
{
    return MessageBoxes;
}

void InstallErrorDialog(IErrorDialog* dialog)
{
    ErrorDialog = dialog;
}

IErrorDialog* InstalledErrorDialog()
{
    return ErrorDialog;
}
