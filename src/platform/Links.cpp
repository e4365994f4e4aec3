/*
 * Tells link files by their extension alone, and creates them through TLinkFile:
 * MakeLinkWithArguments forwards to MakeLink, which fills the object and saves it.
 */
#include "platform/Links.h"

#include "core/path/PathText.h"
#include "core/text/CaseFold.h"

bool IsLinkFile(const std::string& path)
{
    const std::string extension = ExtractFileExt(path);
    if (CompareText(extension, ".lnk") == 0 || CompareText(extension, ".pif") == 0)
        return true;
#ifdef _WIN32
    return false;
#else
    return CompareText(extension, ".desktop") == 0;  // the launchers that stand in for links
#endif
}

void MakeLink(const std::string& reference, const std::string& linkFilePath, bool overwrite,
              const std::string& arguments, bool setWorkingPath)
{
    TLinkFile link;
    link.ReferencePath = reference;
    // The parent is taken from the reference as given, since Save makes it absolute only later;
    // without the flag WorkingPath stays empty.
    if (setWorkingPath)
        link.WorkingPath = GetParentPath(reference);
    link.Arguments = arguments;
    link.Save(linkFilePath, overwrite);
}

void MakeLinkWithArguments(const std::string& reference, const std::string& linkFilePath,
                           const std::string& arguments, bool overwrite)
{
    MakeLink(reference, linkFilePath, overwrite, arguments, true);
}
