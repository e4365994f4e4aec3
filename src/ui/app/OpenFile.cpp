#include "ui/app/OpenFile.h"

#include "core/error/Protocol.h"
#include "core/path/PathText.h"
#include "platform/Paths.h"
#include "ui/game/TMosavelForm.h"

void OpenFileInGame(TMosavelForm& window, const std::string& name)
{
    // The window keeps the names it loads; a relative one would change with the folder. The
    // name stays the system's (its bytes on Linux, its delimiters on Windows).
    const std::string fileName = GetFullPath(name);
    if (IsGameFile(ExtractFileExt(fileName))) {
        window.LoadGameFromInBackground(fileName, "OpenFileInGame", "Failed to load game.");
        return;
    }
    // Passes over a file that is not a picture by its name, as a dropped file is.
    window.LoadGameFromPictureInBackground(fileName);
}

void BringWindowToFront(TMosavelForm& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}
