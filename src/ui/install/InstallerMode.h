#pragma once
// The start-up's choice between the installer and the game, on the running program's own
// file name and first argument.

bool IsInstallerMode();
