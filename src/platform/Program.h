#pragma once
// The running program as a whole: the terminate hook, the single-instance test, the
// executable's path and arguments, and the immediate end of the process.

#include <string>

// One instance, the global Program, built during static initialisation. It installs
// OnProgramAbort as the run time's terminate handler.
class TProgram {
public:
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;
};

extern TProgram Program;

// True when another process already holds the instance named
// "Mutex_ProgramInstance_" + name; otherwise this process now holds it until it ends or
// calls ReleaseProgramInstance. A lock that cannot be made counts as no other instance.
// Windows: the system's named mutex (not inherited by programs this one starts); Linux: an
// flock on a lock file of that name.
bool IsProgramInstanceRunning(const std::string& name);
void ReleaseProgramInstance();

// The full path of the running executable, links resolved.
std::string GetProgramPath();
// GetProgramPath up to and including its last delimiter.
std::string GetProgramDirectory();
// The executable's own name ("Install.exe" and "Mosavel.exe" on Windows, "Install" and
// "Mosavel" on Linux).
std::string GetProgramFileName();
// Argument number index of the command line; 0 is the program path, and an index beyond
// the last argument gives an empty text.
std::string GetProgramParameter(int index);

// Ends the process at once with exit code 1: nothing is saved, no destructor runs.
[[noreturn]] void TerminateProgram();

// The terminate handler: reports "Abort intercepted." through the error context, then
// TerminateProgram.
[[noreturn]] void OnProgramAbort();
