// The store against a plain model of the file rules: long runs of random writes, erasures,
// section writers and reads, compared after every step. The store keeps each section's
// lines in one buffer, moves a line that changes length, packs the buffer again and reuses an
// erased section's storage; none of it may change what the rules give.
#include "core/store/IniStore.h"
#include "core/store/StoreText.h"
#include "core/text/CaseFold.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
// The rules, written as plainly as they read: first section of a name, first line of a name in
// it, both without regard to case; a write replaces that line or appends one.
class TModelStore {
public:
    void WriteString(std::string_view section, std::string_view name, std::string_view value)
    {
        TStoreSection* found = Find(section);
        if (found == nullptr) {
            Sections_.push_back({std::string(section), {}});
            found = &Sections_.back();
        }
        const std::string line = std::string(name) + "=" + std::string(value);
        for (std::string& existing : found->Lines) {
            const auto lineName = LineName(existing);
            if (lineName && SameLocaleText(*lineName, name)) {
                existing = line;
                return;
            }
        }
        found->Lines.push_back(line);
    }
    std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue)
    {
        if (const TStoreSection* found = Find(section))
            for (const std::string& line : found->Lines) {
                const auto lineName = LineName(line);
                if (lineName && SameLocaleText(*lineName, name))
                    return line.substr(lineName->size() + 1);
            }
        return std::string(defaultValue);
    }
    void EraseSection(std::string_view section)
    {
        for (auto s = Sections_.begin(); s != Sections_.end(); ++s)
            if (SameLocaleText(s->Name, section)) {
                Sections_.erase(s);
                return;
            }
    }
    std::string Text() const { return WriteStoreText(Sections_); }

private:
    TStoreSection* Find(std::string_view section)
    {
        for (TStoreSection& s : Sections_)
            if (SameLocaleText(s.Name, section))
                return &s;
        return nullptr;
    }
    std::vector<TStoreSection> Sections_;
};

template <class Pick>
const char* OneOf(Pick& pick, const std::vector<const char*>& choices)
{
    return choices[pick() % choices.size()];
}
}  // namespace

TEST(IniStoreAgainstModel, random_runs_give_what_the_rules_give)
{
    // Names alike but for case (also of the accented letters), names with "=", values of every
    // length so that lines grow and shrink in place, at the end and in the middle.
    const std::vector<const char*> sections = {"Map", "MAP", "map", "MosavelGame", "\xC3\x80rea", "\xC3\xA0REA"};
    const std::vector<const char*> names = {"C1",  "c1",  "C2", "R1", "FH1", "fh1", "a=b", "A", "a", "",
                                            "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", "Long name of a key"};
    const std::vector<const char*> values = {"", "1", "29", "TRUE", "FALSE", "x=y", "a value of forty characters or so....."};

    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 pick(seed);
        TIniStore store("");
        TModelStore model;
        std::optional<TIniStore::TLineWriter> writer;
        std::string writerSection;
        for (int step = 0; step < 600; ++step) {
            const unsigned action = pick() % 100;
            const char* section = OneOf(pick, sections);
            const char* name = OneOf(pick, names);
            const char* value = OneOf(pick, values);
            if (action < 3) {
                store.EraseSection(section);
                model.EraseSection(section);
                writer.reset();  // a writer is not used after an erasure
            } else if (action < 6) {
                writer.emplace(store, section);
                writerSection = section;
            } else if (action < 40 && writer) {
                writer->WriteString(name, value);
                model.WriteString(writerSection, name, value);
            } else if (action < 45 && writer) {
                const int32_t number = int32_t(pick() % 300) - 100;
                writer->WriteInteger(name, number);
                model.WriteString(writerSection, name, std::to_string(number));
            } else if (action < 85) {
                store.WriteString(section, name, value);
                model.WriteString(section, name, value);
            } else {
                ASSERT_EQ(store.ReadString(section, name, "none"), model.ReadString(section, name, "none"))
                    << section << '/' << name << " at step " << step;
            }
            ASSERT_EQ(store.Text(), model.Text()) << "after step " << step;
        }
        // Read back as from the file, the text gives the same store.
        TIniStore again("");
        again.SetText(store.Text());
        EXPECT_EQ(again.Text(), model.Text());
    }
}

TEST(IniStoreAgainstModel, a_map_rewritten_many_times_keeps_its_order)
{
    // Every value changes length on every round, so that lines move to the end and the
    // section is packed again and again; the order of the lines never changes.
    TIniStore store("");
    TModelStore model;
    for (int round = 0; round < 30; ++round) {
        for (int n = 0; n < 200; ++n) {
            // Appended rather than "C" + ...: g++ 12 at -O3 (the Windows build) warns of a
            // false overlap in the inlined insert.
            std::string name = "C";
            name += std::to_string(n);
            const std::string value(size_t((n * 7 + round * 3) % 11), char('a' + round % 26));
            store.WriteString("Map", name, value);
            model.WriteString("Map", name, value);
        }
        ASSERT_EQ(store.Text(), model.Text()) << "round " << round;
    }
}
