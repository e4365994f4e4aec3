/*
 * Holds a thread's error context and turns it into a report. Set and SetFromException fill the
 * raise fields, SetTrap fills the trap fields as the failure passes up, and each of them raises
 * Flag. Show builds the text from both parts and hands it to the installed error dialog, or to a
 * message box when there is none.
 */
#include "core/error/Err.h"

#include "core/error/Dialogs.h"
#include "core/error/SystemError.h"
#include "core/error/UserDialogs.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

thread_local TErr Err;

TErr::TErr()
{
    Reset();
}

void TErr::Reset()
{
    Flag = false;
    RaiseFile.clear();
    RaiseFunction.clear();
    RaiseLine = 0;
    Description.clear();
    Parameter1.clear();
    Parameter2.clear();
    SystemErrorCode = 0;
    TrapFile.clear();
    TrapFunction.clear();
    TrapLine = 0;
}

// Leaves the trap fields alone: they may hold an earlier failure's trap until SetTrap overwrites
// them.
void TErr::Set(const std::string& file, const std::string& function, int32_t line, const std::string& description,
               const std::string& parameter1, const std::string& parameter2, int32_t systemErrorCode)
{
    Flag = true;
    RaiseFile = file;
    RaiseFunction = function;
    RaiseLine = line;
    Description = description;
    Parameter1 = parameter1;
    Parameter2 = parameter2;
    SystemErrorCode = systemErrorCode;
}

void TErr::SetFromException(const std::string& message, const std::string& className, const std::string& thrownFile,
                            int32_t thrownLine)
{
    Flag = true;
    RaiseFile = thrownFile;
    // A caught exception does not say which function threw it, so the name left by an earlier
    // failure is cleared.
    RaiseFunction.clear();
    RaiseLine = thrownLine;
    Description = message;
    Parameter1 = className;
    Parameter2.clear();
    SystemErrorCode = 0;
}

// Leaves the raise fields as they are, so the origin survives while functions on the way up
// overwrite one another's stamps. The report shows the last stamp.
void TErr::SetTrap(const std::string& file, const std::string& function, int32_t line)
{
    Flag = true;
    TrapFile = file;
    TrapFunction = function;
    TrapLine = line;
}

std::string SourceFileName(const std::string& path)
{
    // "src/core/Err.cpp" and "C:Err.cpp" both give "Err.cpp"; a path that ends in a delimiter
    // gives an empty name.
    const auto delimiter = path.find_last_of("/\\:");
    return delimiter == std::string::npos ? path : path.substr(delimiter + 1);
}

namespace {
std::string Quoted(const std::string& value)
{
    return "\"" + value + "\"";
}
}  // namespace

std::string TErr::GetContextText() const
{
    const std::string crlf = "\r\n";
    std::string text;
    text += "RAISE CONTEXT" + crlf;
    text += "* Raise file: " + Quoted(SourceFileName(RaiseFile)) + crlf;
    text += "* Function: " + Quoted(RaiseFunction) + crlf;
    text += "* Line: " + std::to_string(RaiseLine) + crlf;
    text += "* Description: " + Quoted(Description) + crlf;
    text += "* Parameter 1: " + Quoted(Parameter1) + crlf;
    text += "* Parameter 2: " + Quoted(Parameter2) + crlf;
    text += "* System error code: " + std::to_string(SystemErrorCode) + crlf;
    // The context stores the code alone; its text is looked up when the report is built.
    text += "* System error description: " + Quoted(SysErrorMessage(SystemErrorCode)) + crlf;
    text += crlf;
    text += "TRAP CONTEXT" + crlf;
    text += "* File: " + Quoted(SourceFileName(TrapFile)) + crlf;
    text += "* Function: " + Quoted(TrapFunction) + crlf;
    text += "* Line: " + std::to_string(TrapLine);
    return text;
}

bool TErr::Show(const std::string& description, bool* noErrors) const
{
    try {
        if (IErrorDialog* dialog = InstalledErrorDialog())
            return dialog->ShowError(description, GetContextText(), noErrors);
        if (noErrors)
            *noErrors = false;
        MyMessageBox("Error", "The error-dialog form is not created. You must create it.", MessageBoxFlag::Ok);
        return false;
    } catch (...) {
        // Building the text or showing the dialog may itself throw; that ends here as "not
        // confirmed", because callers report from places where a second failure has nowhere to go.
        return false;
    }
}

void TErr::OnApplicationException(const std::string& exceptionMessage) const
{
    Show("Unhandled error.\r\n" + exceptionMessage);
}

std::string ExceptionClassName(const std::exception& exception)
{
    // For a polymorphic class typeid looks through the reference, so this names the class thrown,
    // not std::exception.
    const char* mangled = typeid(exception).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
