// A game file of arbitrary bytes read the way the game reads one: every key of the game file
// in its order, with its limits and defaults, into a board state; then the state written
// back as the game writes it, saved, and read again. Every value must land within its
// limits (the board indexes with them), and a saved game must read back to the same state.
#include "core/path/MatchesSpec.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"
#include "support/GameFileReads.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The decoders' patterns as the picture dialog lists them.
constexpr const char* PicturePatterns = "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.svg;*.tif;*.tiff;*.webp;";

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

FuzzUser* User = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({"Invalid limits.", "Invalid length."});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("game.mvg", data, size);
    User->Clear();

    static TGameFileState loaded;
    loaded = TGameFileState{};
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&loaded, &TGameFileState::ReadGame);
    list.OnSave = TStoredTextListEvent(&loaded, &TGameFileState::WriteGame);
    Check(list.Load(), "a readable game file failed to load");
    Check(loaded.WithinLimits(), "a value of the game outside its limits");
    // The picture test of the load only looks at the text.
    (void)MatchesSpec(loaded.PictureTitle, PicturePatterns);

    // Saved as the game saves, into the same list, and read again: the same game.
    const std::string saved = FuzzFolder() + "/saved.mvg";
    Check(list.Save(saved, false), "a game failed to save into a writable folder");
    static TGameFileState reread;
    reread = TGameFileState{};
    TStoredTextList again(saved);
    again.OnLoad = TStoredTextListEvent(&reread, &TGameFileState::ReadGame);
    const size_t reports = User->descriptions.size();
    Check(again.Load(), "a saved game failed to load");
    Check(User->descriptions.size() == reports, "a saved game reports a bad value");
    Check(reread.SameGame(loaded), "a saved game reads back different");
    return 0;
}
