/*
 * Opens files and addresses through xdg-open and starts programs by their own path, both by way of
 * StartDesktopTool. An empty name is ignored; otherwise the last error is cleared first, and a
 * start that fails stores its code there and raises. RunFile also passes a handler on to
 * StartDesktopTool.
 */
#include "platform/Shell.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "platform/Paths.h"
#include "platform/posix/DesktopTool.h"

#include <cctype>
#include <sys/stat.h>

namespace {
bool EntryExists(const std::string& path)
{
    // lstat looks at the entry itself, so a link whose target is gone still counts as existing.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// "https://...", "mailto:...": a scheme of two or more characters and a colon.
bool HasUrlScheme(const std::string& text)
{
    const auto colon = text.find(':');
    // The minimum of two characters keeps a drive letter from passing as a scheme: in "C:/x" the
    // colon is at index 1.
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::string::size_type i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

[[noreturn]] void RaiseRunFailure(const char* function, const std::string& file, int32_t code)
{
    SetLastError(code);
    Raise(function, "Failed to run file.", file, {}, code);
}
}  // namespace

void RaiseRunFileFailure(const std::string& file, int32_t code)
{
    RaiseRunFailure("RunFile", file, code);
}

void RunFile(const std::string& file, const std::string& /*parameters*/, const std::string& directory,
             bool /*quoteParameters*/, bool /*minimised*/, TRunFailureHandler onFailure)
{
    if (file.empty())
        return;
    SetLastError(0);
    std::string target = file;
    // An existing entry wins over the scheme test, so a file in the current folder named
    // "mailto:x" is opened as a file.
    if (EntryExists(file) || !HasUrlScheme(file)) {
        // A local file goes to the opener in its absolute form, which starts with the
        // delimiter and so can never be taken for one of the opener's options.
        target = GetFullPath(file);
        if (!EntryExists(target))
            RaiseRunFailure("RunFile", file, SystemCode::FileNotFound);
    }
    const int32_t code = StartDesktopTool("xdg-open", {target}, directory, std::move(onFailure));
    if (code != SystemCode::Success)
        RaiseRunFailure("RunFile", file, code);
}

void RunProgram(const std::string& program, const std::string& parameters, const std::string& directory,
                bool quoteParameters)
{
    if (program.empty())
        return;
    SetLastError(0);
    // A bare name such as "setup" therefore means the file in this process's current folder,
    // whatever directory says.
    const std::string path = GetFullPath(program);
    std::vector<std::string> arguments;
    // When quoted, the whole text is one argument, so "-a b" arrives with its space; an empty text
    // adds no argument.
    if (quoteParameters) {
        if (!parameters.empty())
            arguments.push_back(parameters);
    } else {
        arguments = SplitParameters(parameters);
    }
    const int32_t code = StartDesktopTool(path, arguments, directory);
    if (code != SystemCode::Success)
        RaiseRunFailure("RunProgram", program, code);
}
