/*
 * Translates the program's message box flags into a QMessageBox and its answer back into a result
 * code, and plays the matching sound.
 */
#include "ui/dialogs/QtMessageBoxes.h"

#include "platform/Sound.h"

#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QWidget>

namespace {
// Only the second hex digit chooses the icon: flags of 0x31 are looked up as 0x30.
QMessageBox::Icon IconFor(unsigned flags)
{
    switch (flags & 0xF0) {
    case MessageBoxFlag::IconError: return QMessageBox::Critical;
    case MessageBoxFlag::IconQuestion: return QMessageBox::Question;
    case MessageBoxFlag::IconExclamation: return QMessageBox::Warning;
    case MessageBoxFlag::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}  // namespace

int QtMessageBoxes::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // Widgets cannot exist without an application object, so an early or late call gets a code
    // instead of a box.
    if (!qApp)
        return MessageBoxResult::CannotShow;
    QMessageBox box(IconFor(flags), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    if ((flags & 0xF) == MessageBoxFlag::OkCancel)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.exec();
    // Escape counts as Cancel when that button exists; with OK alone, Qt makes OK the escape
    // button, so the answer is Ok.
    return box.clickedButton() == ok ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

void QtMessageBoxes::PlaySound(unsigned soundFlags)
{
    // The system's sound for the box's kind where it has one (Windows), else the toolkit's beep.
    if (!PlaySystemSound(soundFlags))
        QApplication::beep();
}
