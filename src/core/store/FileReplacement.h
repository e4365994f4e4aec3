#pragma once
// How core replaces a file whole: the platform layer installs the durable replacement at
// start-up (and every test program does), as the user dialogs are installed. Nothing here owns
// what it is given.

#include <cstdint>
#include <string>
#include <string_view>

class IFileReplacement {
public:
    enum class TStep { Done, Create, Write };
    struct TOutcome {
        TStep Step = TStep::Done;  // the step that failed: making the temporary file, or any later one
        int32_t Code = 0;          // its system code; 0 when done
    };
    virtual ~IFileReplacement() = default;
    // Gives the file exactly these bytes, or leaves it as it was. A symbolic link is followed,
    // so the link stays and its file is replaced; an existing file's permissions are kept. The
    // new content is on the disk, under the file's name, before this returns success.
    virtual TOutcome ReplaceFile(const std::string& path, std::string_view bytes) = 0;
};

void InstallFileReplacement(IFileReplacement* replacement);  // nullptr uninstalls
IFileReplacement* InstalledFileReplacement();
