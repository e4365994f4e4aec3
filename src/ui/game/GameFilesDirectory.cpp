/*
 * Folder getters look first at one process-wide override and, while it is empty, fall back to
 * folders worked out once on first need; the shared and sample folders skip the override.
 */
#include "ui/game/GameFilesDirectory.h"

#include "core/path/PathText.h"
#include "platform/GameFolders.h"
#include "platform/Program.h"

namespace {
std::string& ChosenDirectory()
{
    static std::string directory;
    return directory;
}

// Decided once: a folder that turns writable while the game runs must not split its files.
const TGameFolders& DecidedFolders()
{
    static const TGameFolders folders = GetGameFoldersFor(GetProgramDirectory());
    return folders;
}
}  // namespace

std::string GetGameFilesDirectory()
{
    const std::string& chosen = ChosenDirectory();
    // The override is stored as given, so the trailing delimiter is added at each read; callers
    // append file names directly.
    return chosen.empty() ? DecidedFolders().Data : IncludeBackslash(chosen);
}

std::string GetGameConfigDirectory()
{
    const std::string& chosen = ChosenDirectory();
    return chosen.empty() ? DecidedFolders().Config : IncludeBackslash(chosen);
}

std::string GetGameResultsDirectory()
{
    const std::string& chosen = ChosenDirectory();
    return chosen.empty() ? DecidedFolders().Results : IncludeBackslash(chosen);
}

std::string GetGameSharedDirectory()
{
    return DecidedFolders().Shared;
}

std::string GetSamplePicturesDirectory()
{
    return GetGameSharedDirectory() + "Pictures" + NativePathStyle.Delimiter;
}

void SetGameFilesDirectory(std::string directory)
{
    // Getters return copies, so a path built earlier keeps its old folder.
    ChosenDirectory() = std::move(directory);
}
