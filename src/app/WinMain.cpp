// The entry point: one instance only (a second start hands its file to the running game and
// ends), then the application object, the installer window or the game window with the error
// dialog (built by its first report), the message loop, and a last report of whatever failure
// is still carried. A close during a picture's decode ends the process without waiting for it.
#include "core/error/Protocol.h"
#include "platform/FileReplacement.h"
#include "platform/Program.h"
#include "platform/ProgramArguments.h"
#include "ui/app/CommandLine.h"
#include "ui/app/InstanceHandOff.h"
#include "ui/app/MosavelApplication.h"
#include "ui/app/OpenFile.h"
#include "ui/dialogs/QtMessageBoxes.h"
#include "ui/error/ErrorForm.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/TMosavelForm.h"
#include "ui/help/HelpWindow.h"
#include "ui/install/InstallForm.h"
#include "ui/install/InstallerMode.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {
const char* const InstallerVersionText = "Version 2.3, released at 27.02.2003";
constexpr int InstallerHelpTopic = 200;
constexpr int LicenseTermsHelpTopic = 300;
// How long a second start tries to reach the running game, which may still be starting.
constexpr int HandOffTimeoutMs = 5000;

// The help window alone, for the desktop's help launchers when no game runs. It holds no
// instance: the game may start while it is open.
void RunHelpWindowAlone(int topic)
{
    ReleaseProgramInstance();
    SetApplicationHelpFile(QString::fromStdString(GetGameSharedDirectory() + "Help.hlp"));
    ShowHelpTopic(topic);
    THelpWindow* window = OpenHelpWindow();
    if (!window)
        return;
    window->setAttribute(Qt::WA_QuitOnClose, true);
    QApplication::exec();
}
}  // namespace

int main(int argc, char** argv)
{
    // The arguments as the system gave them, not the narrow argv: on Windows that is in the
    // ANSI code page, which has no letters for most names.
    const TCommandLine commandLine = ParseCommandLine(ProgramArguments());
    if (commandLine.Wish != TCommandLine::TWish::Play && !IsInstallerMode())
        return AnswerCommandLine(commandLine.Wish, argc, argv);

    // A second start ends at once and silently; it hands the running game its file (or asks
    // it to come to the front) on the way out.
    if (IsProgramInstanceRunning(ProgramTitle)) {
        const QCoreApplication sender(argc, argv);
        HandToRunningInstance(HandOffRequestFor(commandLine), HandOffTimeoutMs);
        return 0;
    }

    // The application object owns the windows; both outlive the guarded block, so that its
    // report still finds the error dialog.
    std::optional<TMosavelApplication> application;
    std::unique_ptr<TMosavelForm> mainWindow;
    std::unique_ptr<TInstanceHandOff> handOff;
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
        if (commandLine.HelpTopic > 0) {
            RunHelpWindowAlone(commandLine.HelpTopic);
            return;
        }
        mainWindow = std::make_unique<TMosavelForm>();
        PrepareErrorForm(mainWindow.get());
        mainWindow->BeforeRun();
        // Later starts reach this game from here on; without the address they only end.
        handOff = std::make_unique<TInstanceHandOff>([window = mainWindow.get()](const TCommandLine& request) {
            BringWindowToFront(*window);
            if (!request.File.empty())
                OpenFileInGame(*window, request.File);
            else if (request.HelpTopic > 0)
                ShowHelpTopic(request.HelpTopic);
        });
        handOff->Listen();
        mainWindow->show();
        if (!commandLine.File.empty())
            QTimer::singleShot(0, mainWindow.get(), [window = mainWindow.get(), file = commandLine.File] {
                OpenFileInGame(*window, file);
            });
        QApplication::exec();
    });
    handOff.reset();
    // A picture still being decoded when the window closed is not waited for: the decode
    // cannot be stopped, and the close has written all that the game keeps (the options and
    // the resume file).
    if (mainWindow && mainWindow->LoadingPicture()) {
        mainWindow->Resume->WaitForWrites();
        ReleaseProgramInstance();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    mainWindow.reset();
    InstallMessageBoxes(nullptr);
    application.reset();
    ReleaseProgramInstance();
    return 0;
}
