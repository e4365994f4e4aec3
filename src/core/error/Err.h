#pragma once
// The error context. A failure is raised by filling Err and throwing the empty TRaisedErr;
// every function on the way stamps its trap and then passes the failure up, reports it, or
// drops it (see Protocol.h for the four endings).
//
// Each thread has its own: the window's thread holds the game's one, and a worker that runs
// guarded work (the resume file's writer) fills its own and hands a copy of it to the window's
// thread, which reports it there.

#include <cstdint>
#include <exception>
#include <string>

// Thrown by value, caught by reference; all information lives in Err.
class TRaisedErr {};

class TErr {
public:
    bool Flag = false;
    std::string RaiseFile;
    std::string RaiseFunction;
    int32_t RaiseLine = 0;
    std::string Description;
    std::string Parameter1;
    std::string Parameter2;
    int32_t SystemErrorCode = 0;
    std::string TrapFile;
    std::string TrapFunction;
    int32_t TrapLine = 0;

    TErr();

    void Reset();
    void Set(const std::string& file, const std::string& function, int32_t line, const std::string& description,
             const std::string& parameter1, const std::string& parameter2, int32_t systemErrorCode);
    // Records a caught foreign exception: its message, its class name (empty when unknown)
    // and, where the run time knows them, the file and line of its throw.
    void SetFromException(const std::string& message, const std::string& className = {},
                          const std::string& thrownFile = {}, int32_t thrownLine = 0);
    void SetTrap(const std::string& file, const std::string& function, int32_t line);
    std::string GetContextText() const;
    // Reports the context; never throws and never changes the context.
    bool Show(const std::string& description, bool* noErrors = nullptr) const;
    // For exceptions that escaped an event handler: "Unhandled error." and the message.
    void OnApplicationException(const std::string& exceptionMessage) const;
};

extern thread_local TErr Err;

// The run time's name of an exception's class, demangled ("std::runtime_error").
std::string ExceptionClassName(const std::exception& exception);

// The last path component of a source file name, with either delimiter.
std::string SourceFileName(const std::string& path);
