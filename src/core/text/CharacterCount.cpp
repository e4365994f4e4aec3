/*
 * Counts UTF-8 characters by leaving out continuation bytes, which have the form 10xxxxxx.
 */
#include "core/text/CharacterCount.h"

size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++count;
    return count;
}
