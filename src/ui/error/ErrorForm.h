#pragma once
// The error dialog: the one place where the player sees a failure. TErr::Show hands it the
// description of the failed action and the context text; it shows both, waits modally for
// the answer, counts reports that arrive while it is open (they come from events handled by
// its own modal loop) and can append what it shows to "Errors.log".

#include "core/error/UserDialogs.h"
#include "ui/game/GameFilesDirectory.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The form's modal results, numbered as the dialog's callers know them.
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
}  // namespace ModalResult

class TErrorForm : public QDialog, public IErrorDialog {
    Q_OBJECT

public:
    // Created hidden, centred over mainWindow whenever it is shown, and destroyed with it.
    // The log goes into logDirectory, the game's files folder unless a test says otherwise.
    TErrorForm(QWidget* mainWindow, std::string logDirectory = GetGameFilesDirectory());
    ~TErrorForm() override;

    // Never throws. While the dialog is open a further report is only counted and gives true.
    bool ShowError(const std::string& description, const std::string& contextText, bool* noErrors) override;
    // Appends one entry to the log; true when written. Shows nothing either way.
    bool AppendToLog(const std::string& text);

    // 0 while hidden, 1 while shown for a report, plus one for every report that came on top.
    int32_t RecursionCount = 0;

    QPlainTextEdit* MainMemo;
    QPushButton* OkayButton;
    QPushButton* OkayNoErrorsButton;
    QPushButton* CancelButton;
    QPushButton* TerminateButton;
    QPushButton* LogButton;
    QPushButton* HelpButton;
    QLabel* RecursionLabel;

    // The memo's text with CRLF line breaks, as the log and the callers' texts have them.
    std::string MemoText() const;

    void FormActivate();
    void LogButtonClick();
    // Ends the process at once with exit code 1, from inside the modal loop.
    void TerminateButtonClick();

public slots:
    // The title bar's close button ends the dialog as "&Cancel" does.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetRecursionText(const QString& text);
    void CentreOverMainWindow();

    std::string LogDirectory;
};

// The running program's error dialog; nullptr until CreateErrorForm has made it.
extern TErrorForm* ErrorForm;

// Creates the error dialog over the main window and installs it as the error dialog of the
// user-dialog interface; the main window owns it. Call once, right after the main window.
TErrorForm* CreateErrorForm(QWidget* mainWindow, std::string logDirectory = GetGameFilesDirectory());
