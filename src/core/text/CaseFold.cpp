/*
 * Folds letter case byte by byte through two tables built at compile time. The locale functions
 * choose the table by the preceding byte, so a two-byte Latin-1 letter folds without being
 * decoded; CompareText uses the ASCII table alone. The locale comparison and the hash must fold
 * alike, or equal texts would land under different hashes.
 */
#include "core/text/CaseFold.h"

#include <array>

namespace {
constexpr unsigned char Latin1Lead = 0xC3;  // UTF-8 lead byte of U+00C0..U+00FF

struct TFoldTables {
    std::array<unsigned char, 256> Ascii{};        // any byte: A..Z to a..z
    // "É" is C3 89 and "é" is C3 A9: the lead byte stays, and 0x89 + 0x20 gives 0xA9.
    std::array<unsigned char, 256> AfterLatin1{};  // a byte after 0xC3: also À..Þ to à..þ
};

constexpr TFoldTables MakeFoldTables()
{
    TFoldTables tables;
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        tables.Ascii[c] = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : byte;
        // 0x97 is the multiplication sign, which has no case.
        tables.AfterLatin1[c] = c >= 0x80 && c <= 0x9E && c != 0x97 ? static_cast<unsigned char>(c + 0x20) : tables.Ascii[c];
    }
    return tables;
}

constexpr TFoldTables Fold = MakeFoldTables();

// Folds each byte in turn; the byte before decides whether it continues a Latin-1 letter.
template <class Visit>
void ForEachFolded(std::string_view text, Visit&& visit)
{
    // Holds the unfolded byte before the current one; 0 is no lead byte, so the first byte takes
    // the ASCII table.
    unsigned char previous = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        visit(previous == Latin1Lead ? Fold.AfterLatin1[byte] : Fold.Ascii[byte]);
        previous = byte;
    }
}
}  // namespace

// Bytes are compared unsigned, so those above 0x7F sort after ASCII. When one text begins the
// other, the shorter is less: "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = Fold.Ascii[static_cast<unsigned char>(a[i])];
        const unsigned char y = Fold.Ascii[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string FoldLocaleCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    ForEachFolded(text, [&](unsigned char c) { folded += static_cast<char>(c); });
    return folded;
}

bool SameLocaleText(std::string_view a, std::string_view b)
{
    // Folding maps one byte to one byte, so texts of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    unsigned char previousA = 0;
    unsigned char previousB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((previousA == Latin1Lead ? Fold.AfterLatin1[x] : Fold.Ascii[x]) !=
            (previousB == Latin1Lead ? Fold.AfterLatin1[y] : Fold.Ascii[y]))
            return false;
        previousA = x;
        previousB = y;
    }
    return true;
}

size_t LocaleCaseHash(std::string_view text)
{
    // FNV-1a over the folded bytes.
    size_t hash = static_cast<size_t>(14695981039346656037ull);
    // Works on folded bytes, so any two texts that SameLocaleText accepts get the same hash.
    ForEachFolded(text, [&](unsigned char c) {
        hash ^= c;
        hash *= static_cast<size_t>(1099511628211ull);
    });
    return hash;
}
