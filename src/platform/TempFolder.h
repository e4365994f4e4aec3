#pragma once
// The folder for temporary files: $TMPDIR when it is an absolute path, else /tmp. No
// trailing delimiter.

#include <string>

std::string GetTempFolder();
