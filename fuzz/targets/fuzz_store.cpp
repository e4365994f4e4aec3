// The stored text list on arbitrary file bytes: Load, then every typed read on sections and
// keys taken from the input itself, a write of a key and value from the input, and a save
// that must read back to the same store. Stops on a crash, a leak, a hang, an undesigned
// report or a broken rule of the store.
#include "core/store/StoredTextList.h"
#include "core/text/IntegerText.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {
FuzzUser* User = nullptr;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Section and key names that the input mentions, found by a lax scan of its own lines; the
// store's own cutting is what is under test, so this one is deliberately different.
struct TNames {
    std::vector<std::string> sections{"", "MosavelGame", "Map"};
    std::vector<std::string> keys{"", "ColumnsCount", "C0"};
};

TNames NamesIn(std::string_view input)
{
    TNames names;
    size_t start = 0;
    while (start < input.size() && names.keys.size() < 200) {
        size_t end = input.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(start, end - start);
        if (!line.empty() && line.front() == '[' && line.size() >= 2)
            names.sections.emplace_back(line.substr(1, line.size() - 2));
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            names.keys.emplace_back(line.substr(0, equals));
        start = end + 1;
    }
    return names;
}

uint32_t Mix(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

class TReader {
public:
    explicit TReader(std::string_view input) : Names_(NamesIn(input)), Input_(input) {}

    void ReadAll(TStoredTextList& list)
    {
        for (size_t k = 0; k < Names_.keys.size(); ++k) {
            const std::string& key = Names_.keys[k];
            const std::string& section = Names_.sections[Mix(key) % Names_.sections.size()];
            ReadOne(list, section, key);
            ReadOne(list, Names_.sections[k % Names_.sections.size()], key);
        }
    }

private:
    void ReadOne(TStoredTextList& list, const std::string& section, const std::string& key)
    {
        const TIniStore& store = *list.IniFile;
        const uint32_t mix = Mix(section + "\n" + key);
        const std::string stored = store.ReadString(section, key, "a");
        const bool present = stored == store.ReadString(section, key, "b");

        // Text: the stored text, or the default when missing, too long or empty and refused. The
        // limit counts characters: bytes that do not continue a UTF-8 sequence.
        std::string text = "default";
        const int maxLength = static_cast<int>(mix % 300);
        const bool allowEmpty = (mix & 1u) != 0;
        size_t reports = User->descriptions.size();
        list.ReadText(section, key, maxLength, text, allowEmpty);
        const std::string expected = present ? stored : "default";
        if (!allowEmpty && expected.empty())
            Check(text == "default" && User->descriptions.size() == reports, "an empty text was taken");
        else if (size_t(std::count_if(expected.begin(), expected.end(),
                                      [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; })) >
                 static_cast<size_t>(maxLength))
            Check(text == "default" && User->descriptions.size() == reports + 1, "a long text was not refused once");
        else
            Check(text == expected && User->descriptions.size() == reports, "a text reads wrong");

        // Integer: the stored rule within the limits, else the default, reported once.
        const int32_t number = StoredTextToInt(present ? stored : "", 5);
        int32_t value = 5;
        reports = User->descriptions.size();
        const int32_t minimum = (mix & 2u) ? INT32_MIN : static_cast<int32_t>(mix % 64) - 8;
        const int32_t maximum = (mix & 4u) ? INT32_MAX : minimum + static_cast<int32_t>((mix >> 8) % 64);
        list.ReadInt(section, key, minimum, maximum, value);
        if (number >= minimum && number <= maximum)
            Check(value == number && User->descriptions.size() == reports, "an integer reads wrong");
        else
            Check(value == 5 && User->descriptions.size() == reports + 1, "a bad integer was not refused once");

        // Truth value: exactly "TRUE", and a missing key keeps the default.
        bool truth = (mix & 8u) != 0;
        const bool before = truth;
        list.ReadBool(section, key, truth);
        Check(truth == (present ? stored == "TRUE" : before), "a truth value reads wrong");
    }

    TNames Names_;
    std::string_view Input_;
};

// Line ends and zero bytes cut a text when the file is read again; without quoting that is
// the format, so the round trip is checked on texts without them.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0')
            c = '.';
    return line;
}

// A write of a section, key and value from the input, then the in-memory read-back.
void WriteFromInput(TStoredTextList& list, std::string_view input)
{
    const size_t a = input.size() / 3;
    const std::string section = OneLine(input.substr(0, std::min<size_t>(a, 40)));
    std::string key = OneLine(input.substr(a, std::min<size_t>(a, 40)));
    const std::string value = OneLine(input.substr(2 * a, 80));
    key = key.substr(0, key.find('='));  // a key with "=" names another line
    if (!key.empty() && (key.front() == ';' || key.front() == '['))
        key.insert(0, "k");  // a comment or a header line when read again
    list.WriteText(section, key, value);
    std::string read = "x";
    list.ReadText(section, key, INT_MAX, read, true);
    Check(read == value, "a written text does not read back");
    list.WriteInt(section, key, static_cast<int32_t>(Mix(value)));
    int32_t number = 0;
    list.ReadInt(section, key, INT32_MIN, INT32_MAX, number);
    Check(number == static_cast<int32_t>(Mix(value)), "a written integer does not read back");
    list.WriteBool(section, key, true);
    bool truth = false;
    list.ReadBool(section, key, truth);
    Check(truth, "a written truth value does not read back");
    if (Mix(input) % 4 == 0)
        list.EraseSection(section);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({"Invalid limits.", "Invalid length."});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string path = WriteFuzzFile("input.ini", data, size);
    User->Clear();

    TReader reader(input);
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&reader, &TReader::ReadAll);
    Check(list.Load(), "a readable file failed to load");
    Check(!list.Modified && !list.Loading, "the flags are wrong after a load");

    WriteFromInput(list, input);
    Check(list.Modified, "a write did not mark the list modified");

    // The saved file is the store's text, and reading it back and saving again changes nothing.
    const std::string saved = FuzzFolder() + "/saved.ini";
    Check(list.Save(saved, false), "a save into a writable folder failed");
    const std::string first = ReadFile(saved);
    Check(first == list.IniFile->Text(), "the saved file is not the store's text");
    TStoredTextList again(saved);
    Check(again.Load(), "a saved file failed to load");
    Check(again.Save(false), "a loaded file failed to save");
    Check(ReadFile(saved) == first, "a saved file does not read back to the same store");
    return 0;
}
