#pragma once
// Shortcuts that name a target (the reference) and how to start it. On Windows real shell
// links (".lnk", ".pif" for MS-DOS programs) written by the shell's link object; on Linux
// freedesktop launchers (".desktop" files). Writing is the only direction.

#include <cstdint>
#include <string>

class TLinkFile {
public:
    std::string ReferencePath;
    std::string WorkingPath;
    std::string Arguments;
    std::string Description;
    std::string IconPath;
    int32_t IconIndex = 0;   // the icon within IconPath (a launcher names one icon file)
    uint16_t HotKey = 0;     // the hot-key word (launchers have none)
    int32_t ShowCommand = 0; // the SW_ window state of the started target (launchers have none)

    // Writes the link at linkFilePath, whole or not at all (beside it first, then moved over).
    // ReferencePath becomes absolute first. Windows: IShellLinkW with every property, saved
    // through IPersistFile; a COM failure raises its step's text with the COM result. Linux: a
    // launcher, made executable: a program is started with Arguments in WorkingPath, a
    // document opens with the desktop's opener, an internet shortcut (".url") becomes a link
    // to its address. False when the file exists and overwrite is false.
    // Failures pass up (context "TLinkFile::Save"): "This operating system does not support
    // chained links." for a reference that is a link file, "Failed to convert to unicode."
    // for texts that are no UTF-8, "Failed to save link file." when it cannot be written.
    bool Save(const std::string& linkFilePath, bool overwrite);
};

// The extension is ".lnk" or ".pif" (or, on Linux, ".desktop"), letter case aside.
bool IsLinkFile(const std::string& path);
// The extension for a link to the target: on Windows ".pif" for an MS-DOS program (the
// shell's program-type test), else ".lnk"; on Linux ".desktop".
std::string GetLinkExtension(const std::string& targetPath);
// Saves a link to reference with arguments, its working path the reference's directory when
// setWorkingPath. Failures pass up.
void MakeLink(const std::string& reference, const std::string& linkFilePath, bool overwrite,
              const std::string& arguments, bool setWorkingPath);
void MakeLinkWithArguments(const std::string& reference, const std::string& linkFilePath,
                           const std::string& arguments, bool overwrite);
