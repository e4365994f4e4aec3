#pragma once
// Shortcuts: freedesktop launchers (".desktop" files) that name a target (the reference) and
// how to start it. Writing is the only direction.

#include <cstdint>
#include <string>

class TLinkFile {
public:
    std::string ReferencePath;
    std::string WorkingPath;
    std::string Arguments;
    std::string Description;
    std::string IconPath;
    int32_t IconIndex = 0;   // kept for the link's owner; launchers name one icon file
    uint16_t HotKey = 0;     // launchers have no hot key
    int32_t ShowCommand = 0; // launchers have no window state

    // Writes the launcher at linkFilePath, whole or not at all, and makes it executable.
    // ReferencePath becomes absolute first. A program is started with Arguments in
    // WorkingPath; a document opens with the desktop's opener; an internet shortcut (".url")
    // becomes a link to its address. False when the file exists and overwrite is false.
    // Failures pass up (context "TLinkFile::Save"): "This operating system does not support
    // chained links." for a reference that is a link file, "Failed to convert to unicode."
    // for texts that are no UTF-8, "Failed to save link file." when it cannot be written.
    bool Save(const std::string& linkFilePath, bool overwrite);
};

// The extension is ".lnk", ".pif" or ".desktop", letter case aside.
bool IsLinkFile(const std::string& path);
// The extension for a link to the target: ".desktop".
std::string GetLinkExtension(const std::string& targetPath);
// Saves a link to reference with arguments, its working path the reference's directory when
// setWorkingPath. Failures pass up.
void MakeLink(const std::string& reference, const std::string& linkFilePath, bool overwrite,
              const std::string& arguments, bool setWorkingPath);
void MakeLinkWithArguments(const std::string& reference, const std::string& linkFilePath,
                           const std::string& arguments, bool overwrite);
