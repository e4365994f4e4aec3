/*
 * Writes a desktop entry that starts a program, opens a document or leads to a web address. Save
 * makes the target absolute, chooses the kind of entry from it, builds the whole text in memory
 * and writes it in one step at the end. A .url target with a readable address becomes a Link
 * entry; anything else becomes an Application entry. An existing file without overwrite gives
 * false, while the other failures checked here raise.
 */
#include "platform/Links.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "core/text/CaseFold.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/posix/DesktopEntry.h"

#include <fstream>
#include <sys/stat.h>

namespace {
// The address of an internet shortcut: the URL line of its [InternetShortcut] section.
std::string InternetShortcutAddress(const std::string& path)
{
    // A file that cannot be opened yields no lines and so an empty address, and Save then treats
    // the target as a document.
    std::ifstream file(path);
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = CompareText(line, "[InternetShortcut]") == 0;
            continue;
        }
        // A bare "URL=" is passed over, so a later URL line in the section can still supply the
        // address.
        if (inSection && line.size() > 4 && CompareText(line.substr(0, 4), "URL=") == 0)
            return line.substr(4);
    }
    return {};
}

bool IsProgramFile(const std::string& path)
{
    // One execute bit is enough, whether for owner, group or others. Folders carry such bits too,
    // hence the test for a regular file.
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111) != 0;
}
}  // namespace

std::string GetLinkExtension(const std::string& /*targetPath*/)
{
    return ".desktop";
}

bool TLinkFile::Save(const std::string& linkFilePath, bool overwrite)
{
    return PassUp("TLinkFile::Save", [&] {
        // The absolute path stays in the object after the call, even when Save returns false.
        ReferencePath = GetFullPath(ReferencePath);
        if (IsLinkFile(ReferencePath))
            Raise("TLinkFile::Save", "This operating system does not support chained links.", linkFilePath, {}, 0);
        if (PathExists(linkFilePath) && !overwrite)
            return false;
        SetLastError(0);

        std::string name = GetPathName(linkFilePath);
        // The extension includes its dot: "Game.desktop" loses 8 characters and shows as "Game".
        if (const std::string extension = ExtractFileExt(name); !extension.empty())
            name.resize(name.size() - extension.size());
        if (name.empty())
            name = GetPathName(ReferencePath);

        const std::string address =
            CompareText(ExtractFileExt(ReferencePath), ".url") == 0 ? InternetShortcutAddress(ReferencePath) : "";
        std::string entry = "[Desktop Entry]\n";
        entry += "Version=1.0\n";
        entry += address.empty() ? "Type=Application\n" : "Type=Link\n";
        entry += "Name=" + EscapeDesktopValue(name) + "\n";
        if (!Description.empty())
            entry += "Comment=" + EscapeDesktopValue(Description) + "\n";
        if (!address.empty()) {
            entry += "URL=" + EscapeDesktopValue(address) + "\n";
        } else {
            // Each argument stays a separate element until MakeDesktopExec joins them, so the
            // target path is never split at its spaces.
            std::vector<std::string> command;
            if (IsProgramFile(ReferencePath)) {
                command.push_back(ReferencePath);
                for (const auto& argument : SplitParameters(Arguments))
                    command.push_back(argument);
            } else {
                command = {"xdg-open", ReferencePath};  // a document opens in its program
            }
            entry += "Exec=" + MakeDesktopExec(command) + "\n";
            if (!WorkingPath.empty())
                entry += "Path=" + EscapeDesktopValue(GetFullPath(WorkingPath)) + "\n";
            entry += "Terminal=false\n";
        }
        if (!IconPath.empty())
            entry += "Icon=" + EscapeDesktopValue(GetFullPath(IconPath)) + "\n";

        // The check covers the finished text, as name, description and paths may each bring in bad
        // bytes. It comes before the write, so a refused entry leaves an existing link file as it
        // was.
        if (!IsValidUtf8(entry)) {
            SetLastError(SystemCode::InvalidName);
            Raise("TLinkFile::Save", "Failed to convert to unicode.", linkFilePath, {}, SystemCode::InvalidName);
        }
        // Desktops start a launcher only when it is executable.
        const int32_t code = WriteFileAtomically(linkFilePath, entry, 0755);
        if (code != SystemCode::Success) {
            SetLastError(code);
            Raise("TLinkFile::Save", "Failed to save link file.", linkFilePath, {}, code);
        }
        SetLastError(0);
        return true;
    });
}
