#include "core/text/CaseFold.h"

namespace {
constexpr unsigned char Latin1Lead = 0xC3;  // UTF-8 lead byte of U+00C0..U+00FF

unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The folded byte at position i; the byte before decides whether it continues a Latin-1 letter.
unsigned char FoldAt(std::string_view text, size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (i > 0 && static_cast<unsigned char>(text[i - 1]) == Latin1Lead && c >= 0x80 && c <= 0x9E && c != 0x97)
        return static_cast<unsigned char>(c + 0x20);  // À..Þ to à..þ; 0x97 is the multiplication sign
    return FoldAscii(c);
}
}  // namespace

int CompareText(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string FoldLocaleCase(std::string_view text)
{
    std::string folded(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        folded[i] = static_cast<char>(FoldAt(text, i));
    return folded;
}

bool SameLocaleText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAt(a, i) != FoldAt(b, i))
            return false;
    }
    return true;
}

size_t LocaleCaseHash(std::string_view text)
{
    // FNV-1a over the folded bytes.
    size_t hash = static_cast<size_t>(14695981039346656037ull);
    for (size_t i = 0; i < text.size(); ++i) {
        hash ^= FoldAt(text, i);
        hash *= static_cast<size_t>(1099511628211ull);
    }
    return hash;
}
