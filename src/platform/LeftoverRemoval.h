#pragma once
// What an uninstall cannot delete while it runs: on Windows, the running program and the
// libraries it loaded stay as files in use. The distribution's remover (RemoverFileName,
// beside the program) is copied into the temporary folder before the installation is deleted,
// and that copy is started at the end: it waits until this process has ended, then deletes
// what is left of the installation but the kept folder, as DeleteDirectoryNoErrors with a kept
// folder does. Linux deletes files in use at once: there is nothing left to remove.

#include <string>

inline constexpr const char* RemoverFileName = "MosavelRemover.exe";

class TLeftoverRemoval {
public:
    // Copies the remover that lies in programDirectory; nothing when there is none.
    explicit TLeftoverRemoval(const std::string& programDirectory);
    // A copy that was never started goes (an uninstall that failed on its way).
    ~TLeftoverRemoval();
    TLeftoverRemoval(const TLeftoverRemoval&) = delete;
    TLeftoverRemoval& operator=(const TLeftoverRemoval&) = delete;
    // Starts the copy for directory; false when there is none or it cannot be started (the
    // files in use then stay, as without it).
    bool Start(const std::string& directory, const std::string& keptFolderName);

private:
    std::string Copy;
    [[maybe_unused]] bool Started = false;  // the Windows remover's only
};
