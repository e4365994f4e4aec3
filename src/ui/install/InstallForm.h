#pragma once
// The installer window: the program's own installer when it runs under the name "Install",
// its uninstaller when it runs with "/Uninstall". One attempt, then the window closes, and
// with it the program.

#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Who is running: the executable's full path and its first argument. The window takes them
// from the command line; the tests hand in a distribution folder of their own.
struct TRunningProgram {
    std::string Path;
    std::string FirstParameter;

    static TRunningProgram Current();
    std::string Directory() const;  // with its trailing delimiter
    std::string FileName() const;
};

class TInstallForm : public QWidget {
    Q_OBJECT
public:
    explicit TInstallForm(QWidget* owner = nullptr, TRunningProgram running = TRunningProgram::Current());

    void Prepare(const std::string& programName, const std::string& versionText, int helpTopic,
                 int licenseTermsHelpTopic);
    void Run();
    void Install();
    void Uninstall();

    void BrowseButtonClick();
    void InstallButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void LicenseTermsButtonClick();
    void SendEmailButtonClick();
    void SendEmail2ButtonClick();
    void VisitMySiteButtonClick();
    void VisitMySite2ButtonClick();

    std::string ProgramName;
    int HelpTopic = 0;
    int LicenseTermsHelpTopic = 0;
    TRunningProgram Running;

    QLabel* MainPanel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* InstructionsLabel = nullptr;
    QPlainTextEdit* ReadmeMemo = nullptr;
    QPushButton* SendEmailButton = nullptr;
    QPushButton* SendEmail2Button = nullptr;
    QPushButton* VisitMySiteButton = nullptr;
    QPushButton* VisitMySite2Button = nullptr;
    QLabel* InstallToLabel = nullptr;
    QLineEdit* InstallToEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* InstallButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* LicenseTermsButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SendEmailTo(const std::string& address);
    bool IsUninstalling() const;
    std::string InstallDirectoryText() const;
};

// The installer window of the running program; nullptr in game mode.
extern TInstallForm* InstallForm;

// The installer branch of the entry point: creates the installer window into InstallForm and
// the error dialog owned by it, prepares the window, runs the message loop until it closes,
// destroys both, and returns the loop's result. The application object must exist already.
int RunInstallerWindow(const std::string& programName, const std::string& versionText, int helpTopic,
                       int licenseTermsHelpTopic);
