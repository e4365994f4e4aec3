#include "platform/Shell.h"

#include "core/error/Protocol.h"
#include "platform/LastError.h"
#include "platform/Paths.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {
[[noreturn]] void RaiseRunFailure(const char* function, const std::string& file)
{
    Raise(function, "Failed to run file.", file, {}, SetLastErrorFromSystem());
}

// "https://...", "mailto:...": a scheme of two or more characters and a colon (one letter
// and a colon is a drive).
bool HasUrlScheme(const std::string& text)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
        return false;
    for (std::string::size_type i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
              || c == '.'))
            return false;
    }
    return true;
}

// The schemes that name an address to show. Any other scheme (file:, shell:, a protocol some
// program registered) would reach past the refusal of programs below.
bool IsAddressScheme(const std::string& text)
{
    const std::string scheme = text.substr(0, text.find(':'));
    for (const char* known : {"http", "https", "mailto"})
        if (CompareStringOrdinal(Wide(scheme).c_str(), -1, Wide(known).c_str(), -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

// One argument in the form that CommandLineToArgvW and the C run-time read back as it is.
std::wstring QuotedArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A program, script or other file that runs code of its own when the shell opens it.
bool IsRunnableFile(const std::wstring& path)
{
    const wchar_t* extension = PathFindExtensionW(path.c_str());
    if (!extension || !*extension)
        return false;
    static const wchar_t* const runnable[] = {L".exe", L".com", L".bat", L".cmd", L".pif", L".scr", L".lnk",
                                              L".msi", L".vbs", L".vbe", L".js",  L".jse", L".wsf", L".wsh",
                                              L".ps1", L".hta", L".cpl", L".msc", L".jar", L".reg", L".inf"};
    for (const wchar_t* known : runnable)
        if (CompareStringOrdinal(extension, -1, known, -1, TRUE) == CSTR_EQUAL)
            return true;
    return AssocIsDangerous(extension) != FALSE;
}
}  // namespace

void RaiseRunFileFailure(const std::string& file, int32_t code)
{
    SetLastError(static_cast<DWORD>(code));
    RaiseRunFailure("RunFile", file);
}

// The shell's start of the action ends before this returns (SEE_MASK_NOASYNC), so every failure
// is known here; onFailure is never called.
void RunFile(const std::string& file, const std::string& parameters, const std::string& directory,
             bool quoteParameters, bool minimised, TRunFailureHandler /*onFailure*/)
{
    if (file.empty())
        return;
    ClearLastErrors();
    std::wstring target;
    if (!WideFromUtf8(file, target))
        RaiseRunFailure("RunFile", file);
    if (HasUrlScheme(file) && !IsAddressScheme(file)) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseRunFailure("RunFile", file);
    }
    if (!HasUrlScheme(file)) {
        // A local file: only ever opened, never run. Texts from a game file name the picture,
        // and a program named there must not start; programs go through RunProgram.
        target = Wide(GetFullPath(file));
        if (GetFileAttributesW(FileCallPath(file).c_str()) == INVALID_FILE_ATTRIBUTES)
            RaiseRunFailure("RunFile", file);
        if (IsRunnableFile(target)) {
            SetLastError(ERROR_ACCESS_DENIED);
            RaiseRunFailure("RunFile", file);
        }
    }
    std::wstring parameterText;
    if (!parameters.empty())
        parameterText = quoteParameters ? L" \"" + Wide(parameters) + L"\"" : L" " + Wide(parameters);
    const std::wstring directoryText = Wide(directory);

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // No dialogs of the shell's own; a network drive in the name is connected; the call ends
    // when the action has started, as the caller may end soon after.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_CONNECTNETDRV | SEE_MASK_NOASYNC;
    request.lpFile = target.c_str();
    request.lpParameters = parameterText.empty() ? nullptr : parameterText.c_str();
    request.lpDirectory = directoryText.empty() ? nullptr : directoryText.c_str();
    request.nShow = minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
    ClearLastErrors();
    if (!ShellExecuteExW(&request)) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_NO_ASSOCIATION);
        RaiseRunFailure("RunFile", file);
    }
}

void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory,
                bool quoteParameters)
{
    if (program.empty())
        return;
    ClearLastErrors();
    const std::wstring path = Wide(GetFullPath(program));
    if (path.empty())
        RaiseRunFailure("RunProgram", program);
    // Never a shell: the program itself, and each argument quoted as the program reads it.
    std::wstring commandLine = QuotedArgument(path);
    if (quoteParameters) {
        if (!parameters.empty())
            commandLine += L" " + QuotedArgument(Wide(parameters));
    } else {
        for (const auto& argument : SplitParameters(parameters))
            commandLine += L" " + QuotedArgument(Wide(argument));
    }
    const std::wstring directoryText = Wide(directory);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directoryText.empty() ? nullptr : directoryText.c_str(), &startup, &process))
        RaiseRunFailure("RunProgram", program);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
