#pragma once
// The folder for temporary files, without trailing delimiter: on Linux $TMPDIR when it is an
// absolute path, else /tmp; on Windows the user's temporary folder (GetTempPathW).

#include <string>

std::string GetTempFolder();
