#pragma once
// Whether this account may install for all users: write below HKEY_LOCAL_MACHINE's uninstall
// key. An account that may not installs for itself alone (its own program folder and the
// uninstall key of HKEY_CURRENT_USER), as installers do today; otherwise its installation
// would have no uninstall entry and nobody would say so.

bool MayInstallForAllUsers();
// The same question for the uninstall key below root (HKEY_LOCAL_MACHINE for the answer above).
bool MayWriteUninstallEntriesBelow(void* root);
