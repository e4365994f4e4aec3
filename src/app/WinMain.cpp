// The entry point: one instance only, then the application object, the installer window or the
// game window with the error dialog, the message loop, and a last report of whatever failure is
// still carried.
#include "core/error/Protocol.h"
#include "platform/FileReplacement.h"
#include "platform/Program.h"
#include "ui/app/MosavelApplication.h"
#include "ui/dialogs/QtMessageBoxes.h"
#include "ui/error/ErrorForm.h"
#include "ui/game/GameTexts.h"
#include "ui/game/TMosavelForm.h"
#include "ui/install/InstallForm.h"
#include "ui/install/InstallerMode.h"

#include <memory>
#include <optional>

namespace {
const char* const InstallerVersionText = "Version 2.3, released at 27.02.2003";
constexpr int InstallerHelpTopic = 200;
constexpr int LicenseTermsHelpTopic = 300;
}  // namespace

int main(int argc, char** argv)
{
    // A second start ends at once and silently; the running instance is left alone.
    if (IsProgramInstanceRunning(ProgramTitle))
        return 0;

    // The application object owns the windows; both outlive the guarded block, so that its
    // report still finds the error dialog.
    std::optional<TMosavelApplication> application;
    std::unique_ptr<TMosavelForm> mainWindow;
    QtMessageBoxes messageBoxes;
    InstallPlatformFileReplacement();
    ReportAtTop("WinMain", "Failed to perform.", [&] {
        application.emplace(argc, argv);
        QApplication::setApplicationName(ProgramTitle);
        InstallMessageBoxes(&messageBoxes);
        if (IsInstallerMode()) {
            RunInstallerWindow(ProgramTitle, InstallerVersionText, InstallerHelpTopic, LicenseTermsHelpTopic);
            return;
        }
        mainWindow = std::make_unique<TMosavelForm>();
        CreateErrorForm(mainWindow.get());
        mainWindow->BeforeRun();
        mainWindow->show();
        QApplication::exec();
    });
    mainWindow.reset();
    InstallMessageBoxes(nullptr);
    application.reset();
    ReleaseProgramInstance();
    return 0;
}
