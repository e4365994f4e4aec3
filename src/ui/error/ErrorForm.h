#pragma once
// The error dialog: the one place where the player sees a failure. TErr::Show hands it the
// description of the failed action and the context text; it shows both, waits modally for
// the answer, counts reports that arrive while it is open (they come from events handled by
// its own modal loop) and can append what it shows to "Errors.log".

#include "core/error/UserDialogs.h"
#include "ui/game/GameFilesDirectory.h"

#include <QDialog>
#include <QPointer>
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

signals:
    // A report's dialog has closed: the next report will be shown, not only counted.
    void ReportClosed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetRecursionText(const QString& text);
    void CentreOverMainWindow();

    std::string LogDirectory;
};

// The running program's error dialog; nullptr until CreateErrorForm has made it, or, after
// PrepareErrorForm, until the first report.
extern TErrorForm* ErrorForm;

// Stands in as the error dialog until the first report and builds the real one then, over
// the main window: most runs never show it, and its buttons and their icons would lengthen
// the way to the window's first paint. A child of the main window, gone with it.
class TErrorFormOnDemand : public QObject, public IErrorDialog {
public:
    TErrorFormOnDemand(QWidget* mainWindow, std::string logDirectory);
    ~TErrorFormOnDemand() override;

    // Builds the dialog on the first call. Never throws: a dialog that cannot be built
    // answers as one that could not be shown, with false.
    bool ShowError(const std::string& description, const std::string& contextText, bool* noErrors) override;

    // The dialog once a report has built it, otherwise nullptr.
    TErrorForm* Built() const { return Form; }

private:
    QWidget* MainWindow;
    std::string LogDirectory;
    QPointer<TErrorForm> Form;
};

// Creates the error dialog over the main window and installs it as the error dialog of the
// user-dialog interface; the main window owns it. Call once, right after the main window.
TErrorForm* CreateErrorForm(QWidget* mainWindow, std::string logDirectory = GetGameFilesDirectory());
// As CreateErrorForm, but the dialog is built by the first report (see TErrorFormOnDemand).
TErrorFormOnDemand* PrepareErrorForm(QWidget* mainWindow, std::string logDirectory = GetGameFilesDirectory());
