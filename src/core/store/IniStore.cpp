/*
 * Parses a sectioned text into sections of lines, answers and changes keys in memory, and joins
 * everything into text again for saving. A read goes from the section index to that section's line
 * index and then to a span of its buffer; a write takes the same path and appends whatever is not
 * found. The indexes hold positions, so a new line or section must be indexed, and removing a
 * section means indexing the sections again. Changes reach the disk only through UpdateFile.
 */
#include "core/store/IniStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/store/BoolText.h"
#include "core/store/StoreFile.h"
#include "core/text/IntegerText.h"

// --- The lines of a section ---

namespace {
// Byte for byte; inline, since a game's section names are a few bytes and asked thousands of
// times in a row.
bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A line's name ends at its first "=", so a key holding one can never be the whole name of a line.
bool HasEqualsSign(std::string_view name)
{
    return name.find('=') != std::string_view::npos;
}

// What an erased section may keep for the next one: a game's largest, its history at its bound.
constexpr size_t MaxSpareBytes = size_t(4) << 20;

constexpr size_t IntegerTextSize = 12;  // "-2147483648"

// The decimal text of the number, in the buffer.
std::string_view IntegerText(char (&text)[IntegerTextSize], int32_t value)
{
    if (value >= 0 && value < 100) {
        // A game's map holds thousands of such numbers.
        text[0] = char(value < 10 ? '0' + value : '0' + value / 10);
        // For 7 this writes a second '7', which the length of 1 below leaves out of the view; 42
        // gives '4' and '2'.
        text[1] = char('0' + value % 10);
        return {text, value < 10 ? size_t(1) : size_t(2)};
    }
    const auto end = std::to_chars(text, text + IntegerTextSize, value).ptr;
    return {text, size_t(end - text)};
}

// Copies that many bytes; short ones as two overlapping fixed-size copies, which the
// compiler makes plain moves, instead of a library call per piece of a line.
inline void CopyBytes(char* to, const char* from, size_t count)
{
    // The count must be between one and two times the piece's size, so that the two copies leave
    // no gap: 11 bytes go as bytes 0 to 7 and 3 to 10.
    const auto copyEnds = [&](auto piece) {
        constexpr size_t size = sizeof piece;
        std::memcpy(&piece, from, size);
        decltype(piece) last;
        std::memcpy(&last, from + count - size, size);
        std::memcpy(to, &piece, size);
        std::memcpy(to + count - size, &last, size);
    };
    if (count >= 8 && count <= 16)
        copyEnds(uint64_t{});
    else if (count >= 4 && count < 8)
        copyEnds(uint32_t{});
    else if (count >= 2 && count < 4)
        copyEnds(uint16_t{});
    else if (count == 1)
        *to = *from;
    else if (count > 16)
        std::memcpy(to, from, count);
}

// "name=value" and the line end, at the given place.
void PutLine(char* at, std::string_view name, std::string_view value)
{
    CopyBytes(at, name.data(), name.size());
    at += name.size();
    *at++ = '=';
    CopyBytes(at, value.data(), value.size());
    std::memcpy(at + value.size(), StoreLineEnd.data(), StoreLineEnd.size());
}
}  // namespace

// At least doubles the buffer, so that a long run of appends copies the old bytes only now and
// then. Size is left to Extend, which counts the new bytes in.
void TIniStore::TSection::Grow(size_t count)
{
    Buffer.resize(std::max({Buffer.size() * 2, Size + count, size_t(256)}));
}

// The buffer keeps its length, and Size alone says that nothing in it counts; this is what makes
// an erased section's storage reusable.
void TIniStore::TSection::Clear()
{
    Name.clear();
    Size = 0;
    Lines.clear();
    FirstLine.Clear();
    LeftOverBytes = 0;
}

void TIniStore::TSection::AppendLine(std::string_view text)
{
    // Extend may move the buffer, so the place is taken after it and kept as an offset, never as a
    // pointer. Indexing the new line is the caller's task.
    char* at = Extend(text.size() + StoreLineEnd.size());
    std::memcpy(at, text.data(), text.size());
    std::memcpy(at + text.size(), StoreLineEnd.data(), StoreLineEnd.size());
    Lines.push_back({size_t(at - Buffer.data()), text.size()});
}

void TIniStore::TSection::AppendLine(std::string_view name, std::string_view value)
{
    const size_t length = name.size() + 1 + value.size();
    char* at = Extend(length + StoreLineEnd.size());
    PutLine(at, name, value);
    Lines.push_back({size_t(at - Buffer.data()), length});
}

// The line keeps its position in Lines, and its new name equals the old one under the fold, so the
// index needs no change. A text of the same length overwrites the old bytes directly.
void TIniStore::TSection::ReplaceLine(size_t line, std::string_view name, std::string_view value)
{
    TLineSpan& span = Lines[line];
    const size_t length = name.size() + 1 + value.size();
    if (length != span.Length) {
        // Tests the bytes, not the line number: a line moved here earlier may be the last in the
        // buffer while standing first in the section.
        if (span.Offset + span.Length + StoreLineEnd.size() == Size) {
            Size = span.Offset;  // the last bytes: the line grows or shrinks where it is
        } else {
            // Elsewhere the new text does not fit: it moves to the end.
            LeftOverBytes += span.Length + StoreLineEnd.size();
        }
        span.Offset = size_t(Extend(length + StoreLineEnd.size()) - Buffer.data());
        span.Length = length;
    }
    PutLine(Buffer.data() + span.Offset, name, value);
    // With Size 100, 50 left-over bytes stay and 51 are packed away. Waiting for more than half
    // keeps the cost of packing small against the writes that caused it.
    if (LeftOverBytes > Size / 2)
        Pack();
}

void TIniStore::TSection::Pack()
{
    // Copies the lines in the order of Lines, which restores the rule that no left-overs means
    // bytes in line order. The result has no room to grow, so the next append goes through Grow.
    std::string packed(Size - LeftOverBytes, '\0');
    size_t offset = 0;
    for (TLineSpan& span : Lines) {
        std::memcpy(packed.data() + offset, Buffer.data() + span.Offset, span.Length + StoreLineEnd.size());
        span.Offset = offset;
        offset += span.Length + StoreLineEnd.size();
    }
    Buffer = std::move(packed);
    Size = offset;
    LeftOverBytes = 0;
}

// --- The store ---

TIniStore::TIniStore(std::string fileName)
    : FileName_(std::move(fileName))
{
    if (const auto bytes = StoreFile::ReadWhole(FileName_))
        SetText(*bytes);
}

void TIniStore::SetText(std::string_view bytes)
{
    Sections_.clear();
    // Each section's buffer, line list and index sized first: a section of a carried picture
    // is tens of megabytes, which growing by doubling would hold almost twice over.
    struct TSize {
        size_t Bytes = 0;
        size_t Lines = 0;
        size_t Named = 0;
    };
    // The first pass only measures: lines "a=1" and "b=22" need 5 and 6 bytes with their line
    // ends, so the buffer gets 11 and appending them never grows it.
    std::vector<TSize> sizes;
    ForEachStoreLine(
        bytes, [&](std::string_view) { sizes.emplace_back(); },
        [&](std::string_view line) {
            TSize& size = sizes.back();
            size.Bytes += line.size() + StoreLineEnd.size();
            ++size.Lines;
            size.Named += line.find('=') != std::string_view::npos ? 1 : 0;
        });
    Sections_.reserve(sizes.size());
    for (const TSize& size : sizes) {
        TSection& section = Sections_.emplace_back();
        section.Buffer.resize(size.Bytes);
        section.Lines.reserve(size.Lines);
        section.FirstLine.Reserve(size.Named);
    }
    size_t at = 0;
    // The name callback moves on to the next section, so a line belongs to the section before
    // `at`.
    ForEachStoreLine(
        bytes, [&](std::string_view name) { Sections_[at++].Name = name; },
        [&](std::string_view line) { Sections_[at - 1].AppendLine(line); });
    // Lines are indexed in ascending order, because the index keeps the first position it is given
    // for a name.
    for (size_t s = 0; s < Sections_.size(); ++s)
        for (size_t i = 0; i < Sections_[s].Lines.size(); ++i)
            IndexLine(s, i);
    IndexSections();
}

// Lines without a name stay out of the index, which is why NameOf may dereference the name of any
// position the index returns.
void TIniStore::IndexLine(size_t section, size_t line)
{
    const TSection& s = Sections_[section];
    if (const auto name = LineName(s.Line(line)))
        Sections_[section].FirstLine.AddIfFirst(*name, line, [&](size_t at) { return s.NameOf(at); });
}

// Needed whenever section positions change: both the index and the remembered last section hold
// positions that would then point at the wrong section.
void TIniStore::IndexSections()
{
    LastSection_.reset();
    FirstSection_.Clear();
    FirstSection_.Reserve(Sections_.size());
    for (size_t i = 0; i < Sections_.size(); ++i)
        FirstSection_.AddIfFirst(Sections_[i].Name, i, [&](size_t at) -> std::string_view { return Sections_[at].Name; });
}

size_t TIniStore::AppendSection(std::string_view name)
{
    // The spare is always empty: a section that was never there has no lines.
    Sections_.push_back(std::move(Spare_));
    // A moved-from string or vector has no promised content, so the spare is cleared to be a valid
    // empty section again. The remembered section stays right, since appending moves no position
    // and misses are not remembered.
    Spare_.Clear();
    TSection& section = Sections_.back();
    section.Name = name;
    const size_t at = Sections_.size() - 1;
    FirstSection_.AddIfFirst(section.Name, at, [&](size_t s) -> std::string_view { return Sections_[s].Name; });
    return at;
}

// Remembers the spelling asked for, not the section's own, so repeating a request in another
// letter case also takes the short way. This writes to the store though it is const, so threads
// sharing a store must take turns even to read.
std::optional<size_t> TIniStore::FindSection(std::string_view section) const
{
    if (LastSection_ && SameBytes(section, LastSectionAsked_))
        return LastSection_;
    const auto found = FirstSection_.Find(section, [&](size_t at) -> std::string_view { return Sections_[at].Name; });
    if (found) {
        LastSectionAsked_ = section;
        LastSection_ = found;
    }
    return found;
}

std::optional<size_t> TIniStore::FindLine(size_t section, std::string_view name) const
{
    const TSection& s = Sections_[section];
    return s.FirstLine.Find(name, [&](size_t at) { return s.NameOf(at); });
}

std::optional<std::string_view> TIniStore::FindValue(std::string_view section, std::string_view name) const
{
    const auto s = FindSection(section);
    if (!s)
        return std::nullopt;
    const auto line = FindLine(*s, name);
    if (!line)
        return std::nullopt;
    const std::string_view text = Sections_[*s].Line(*line);
    // Skips the name and its "=": from "Key=a=b" it drops four characters and returns "a=b". A
    // line "Key=" gives an empty value, which is still found and does not become the default.
    return text.substr(LineName(text)->size() + 1);
}

std::string TIniStore::ReadString(std::string_view section, std::string_view name,
                                  std::string_view defaultValue) const
{
    return std::string(FindValue(section, name).value_or(defaultValue));
}

size_t TIniStore::FindOrAppendSection(std::string_view name)
{
    const std::optional<size_t> found = FindSection(name);
    return found ? *found : AppendSection(name);
}

void TIniStore::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    WriteLine(FindOrAppendSection(section), name, value);
}

// The text is indexed like any other line: "a=1" added here can be read as key "a", unless an
// earlier line has that name.
void TIniStore::AppendLine(size_t s, std::string_view text)
{
    Sections_[s].AppendLine(text);
    IndexLine(s, Sections_[s].Lines.size() - 1);
}

// The bytes must include the line ends. The buffer grows to just what is asked, without doubling,
// and Size stays, since nothing is written yet.
void TIniStore::ReserveLines(size_t s, size_t bytes, size_t lines)
{
    TSection& section = Sections_[s];
    if (section.Buffer.size() - section.Size < bytes)
        section.Buffer.resize(section.Size + bytes);
    section.Lines.reserve(section.Lines.size() + lines);
}

void TIniStore::WriteLine(size_t s, std::string_view name, std::string_view value)
{
    TSection& lines = Sections_[s];
    // A key without "=" is the name of its line: one lookup finds the line or indexes the new
    // one, the common case of a game's thousands of writes.
    if (!HasEqualsSign(name)) {
        const size_t count = lines.Lines.size();
        const size_t position = lines.FirstLine.FindOrAdd(name, count, [&](size_t at) { return lines.NameOf(at); });
        if (position == count) {
            lines.AppendLine(name, value);
        } else {
            lines.ReplaceLine(position, name, value);
        }
        return;
    }

    if (const auto line = FindLine(s, name)) {
        lines.ReplaceLine(*line, name, value);
        return;
    }
    // Key "a=b" with value "c" makes the line "a=b=c", whose name is "a". IndexLine therefore
    // takes the name from the finished line, not from the key.
    lines.AppendLine(name, value);
    IndexLine(s, lines.Lines.size() - 1);
}

int32_t TIniStore::ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue) const
{
    return StoredTextToInt(FindValue(section, name).value_or(std::string_view()), defaultValue);
}

// The default serves only a missing key: a stored "True" reads as false even when the default is
// true.
bool TIniStore::ReadBool(std::string_view section, std::string_view name, bool defaultValue) const
{
    const auto value = FindValue(section, name);
    return value ? TextToBool(*value) : defaultValue;
}

void TIniStore::WriteInteger(std::string_view section, std::string_view name, int32_t value)
{
    char text[IntegerTextSize];
    WriteString(section, name, IntegerText(text, value));
}

void TIniStore::TLineWriter::WriteInteger(std::string_view name, int32_t value)
{
    char text[IntegerTextSize];
    WriteString(name, IntegerText(text, value));
}

void TIniStore::EraseSection(std::string_view section)
{
    const auto found = FindSection(section);
    if (!found)
        return;
    // The storage is moved out before the erase destroys the section, and emptied because
    // AppendSection hands it on as it is. A buffer above 4 MiB is released instead of being held
    // for the store's lifetime.
    Spare_ = std::move(Sections_[*found]);
    Spare_.Clear();
    if (Spare_.Buffer.size() > MaxSpareBytes)
        Spare_ = TSection{};
    Sections_.erase(Sections_.begin() + static_cast<std::ptrdiff_t>(*found));
    IndexSections();  // a later section of the same name is now the first
}

std::string TIniStore::Text() const
{
    // Left-over bytes are not written, so they are taken off the size reserved.
    size_t size = 0;
    for (const TSection& section : Sections_)
        size += section.Name.size() + StoreSectionFrame + section.Size - section.LeftOverBytes;
    std::string text;
    text.reserve(size);
    for (const TSection& section : Sections_) {
        AppendSectionHeader(text, section.Name);
        if (section.LeftOverBytes == 0) {
            text += section.Bytes();
        } else {
            // Some line has moved within the buffer, so copying span by span keeps the section's
            // line order and skips the old texts.
            for (const TLineSpan& span : section.Lines)
                text.append(section.Buffer, span.Offset, span.Length + StoreLineEnd.size());
        }
        AppendSectionEnd(text);
    }
    return text;
}

// Builds the whole text on every call, changed or not; the store keeps no record of unsaved
// changes.
void TIniStore::UpdateFile() const
{
    StoreFile::WriteWhole(FileName_, Text());
}
