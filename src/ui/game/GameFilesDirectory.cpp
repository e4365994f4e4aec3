#include "ui/game/GameFilesDirectory.h"

#include "core/path/PathText.h"
#include "platform/Program.h"

namespace {
std::string& ChosenDirectory()
{
    static std::string directory;
    return directory;
}
}  // namespace

std::string GetGameFilesDirectory()
{
    const std::string& chosen = ChosenDirectory();
    return IncludeBackslash(chosen.empty() ? GetProgramDirectory() : chosen);
}

void SetGameFilesDirectory(std::string directory)
{
    ChosenDirectory() = std::move(directory);
}
