// Best results files of arbitrary bytes read as the game reads them at start, then shared by
// two copies of the game that each record a solved game and save, as two sign-ins of one
// profile would. A file the game did not write is set aside byte for byte and the results
// start empty; one it did reads back to its own text. Neither copy loses a record: every
// board of the file is still there, with its games counted once per copy that added one and
// the better best of all that was recorded.
#include "core/results/BestResults.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

namespace {
FuzzUser* User = nullptr;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const TResultEntry* Find(const std::vector<TResultEntry>& entries, const TResultKey& key)
{
    for (const TResultEntry& entry : entries)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({});  // the results report nothing themselves: their keeper does
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = WriteFuzzFile(BestResultsFileName, data, size);
    unlink((path + ".damaged-1").c_str());
    const std::optional<TResultsFile> parsed = TBestResults::FromText(input);

    TBestResults first(path);
    TBestResults second(path);
    const std::optional<std::string> aside = first.Load();
    Check(aside.has_value() != parsed.has_value(), "a file read as damaged and as whole");
    if (aside) {
        Check(*aside == path + ".damaged-1" && Bytes(*aside) == input, "a damaged file not kept byte for byte");
        Check(first.Entries().empty(), "results taken from a damaged file");
        Check(!second.Load(), "the file set aside is read again");
    } else {
        Check(first.Text() == TBestResults::WithDatePoints(input),
              "a file the game wrote does not read back to its own text");
        Check(!second.Load() && second.Text() == first.Text(), "a second copy reads the file otherwise");
    }

    // Both copies solve a game on the file's first board (or a board of their own), the second
    // one faster; each saves with the file read again under its lock.
    const TResultKey key = parsed && !parsed->Entries.empty() ? parsed->Entries.front().Key
                                                              : TResultKey{std::string(64, 'c'), 5, 5, false};
    const TResult slower{60000, 30, 4, 1, 45000.25};
    const TResult faster{50000, 28, 2, 0, 45000.5};
    first.RecordAndSave(key, "/pictures/First.png", slower);
    second.RecordAndSave(key, "/pictures/Second.png", faster);

    const std::optional<TResultsFile> merged = TBestResults::FromText(Bytes(path));
    Check(merged.has_value(), "the merged file is not one the game reads");
    const std::vector<TResultEntry> before = parsed ? parsed->Entries : std::vector<TResultEntry>{};
    for (const TResultEntry& entry : before) {
        const TResultEntry* kept = Find(merged->Entries, entry.Key);
        Check(kept != nullptr, "a board of the file was lost");
        if (!(entry.Key == key))
            Check(kept->Games == entry.Games && kept->Best == entry.Best && kept->Latest == entry.Latest,
                  "a board nobody played changed");
    }
    Check(merged->Entries.size() == before.size() + (Find(before, key) ? 0 : 1), "boards appeared or went");
    const TResultEntry* played = Find(merged->Entries, key);
    Check(played != nullptr, "the board played was lost");
    const TResultEntry* old = Find(before, key);
    const int64_t games = old ? int64_t(old->Games) + 2 : 2;
    Check(played->Games == std::min<int64_t>(games, 2147483647), "a copy's game counted twice or not at all");
    TResult best = faster;
    if (old && !IsBetter(faster, old->Best))
        best = old->Best;
    Check(played->Best == best, "the better best was lost");
    Check(played->Latest.Date >= faster.Date, "the later latest was lost");
    if (parsed)
        Check(merged->OtherSections.size() == parsed->OtherSections.size(), "a later version's section was lost");
    return 0;
}
