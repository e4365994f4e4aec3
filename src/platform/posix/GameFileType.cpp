#include "platform/GameFileType.h"

// The package's desktop file and MIME type name the game's files (cmake/LinuxPackage.cmake).
void SetGameFileType(const std::string& /*program*/) {}

void DeleteGameFileType() {}
