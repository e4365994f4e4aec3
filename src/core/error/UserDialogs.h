#pragma once
// What core code may ask of the user. The UI installs the Qt implementation at start-up;
// tests install a scripted one. Nothing here owns what it is given: the installer keeps
// the object alive for as long as it is installed.

#include <string>

// Win32 message box style flags and results, as the message box callers state them.
namespace MessageBoxFlag {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconExclamation = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned TaskModal = 0x2000;
}  // namespace MessageBoxFlag

namespace MessageBoxResult {
inline constexpr int CannotShow = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace MessageBoxResult

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Shows a modal box; returns a MessageBoxResult (the button pressed, or CannotShow).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // Plays a system sound: MessageBoxFlag::Ok for the default one, IconExclamation for the warning.
    virtual void PlaySound(unsigned soundFlags) = 0;
};

class IErrorDialog {
public:
    virtual ~IErrorDialog() = default;
    // Shows the report modally; true for "&Okay" and "O&kay (no errors)", whose press also
    // sets *noErrors when given. While the dialog is open a further call only counts.
    virtual bool ShowError(const std::string& description, const std::string& contextText, bool* noErrors) = 0;
};

void InstallMessageBoxes(IMessageBoxes* boxes);  // nullptr uninstalls
IMessageBoxes* InstalledMessageBoxes();

// The error dialog of the running program (the global ErrorForm); nullptr until created.
void InstallErrorDialog(IErrorDialog* dialog);
IErrorDialog* InstalledErrorDialog();
