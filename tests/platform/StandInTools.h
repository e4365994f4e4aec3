#pragma once
// Stand-ins for the desktop's helper programs, put first on PATH for one test: each writes
// its working folder and then its arguments, one a line, to a record file, and exits with a
// chosen status.

#include <string>
#include <vector>

class StandInTools {
public:
    StandInTools();
    ~StandInTools();
    StandInTools(const StandInTools&) = delete;
    StandInTools& operator=(const StandInTools&) = delete;

    // Installs a stand-in named tool that exits with status.
    void Add(const std::string& tool, int status = 0);
    // Leaves only the stand-in folder on PATH, so that a tool without stand-in is missing.
    void HideSystemTools();
    // The lines the tool recorded: its working folder first, then its arguments; empty when
    // it never ran.
    std::vector<std::string> Record(const std::string& tool) const;
    // Waits (bounded) for a tool that runs on its own to have written its record.
    std::vector<std::string> WaitForRecord(const std::string& tool) const;
    const std::string& Folder() const { return ToolFolder; }

private:
    std::string ToolFolder;
    std::string SavedPath;
};
