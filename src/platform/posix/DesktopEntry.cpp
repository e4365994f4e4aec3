/*
 * Builds the text of desktop entry values and checks their encoding. MakeDesktopExec works in
 * layers whose order matters: it doubles "%", quotes each argument, joins the words with blanks
 * and passes the whole line to EscapeDesktopValue, which escapes the backslashes that quoting
 * added once more. IsValidUtf8 stands apart and changes nothing.
 */
#include "platform/posix/DesktopEntry.h"

#include <cstdint>

std::string EscapeDesktopValue(const std::string& text)
{
    std::string escaped;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == ' ' && i == 0)
            escaped += "\\s";
        else
            escaped += c;
    }
    return escaped;
}

std::string MakeDesktopExec(const std::vector<std::string>& arguments)
{
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string exec;
    for (const auto& argument : arguments) {
        std::string word;
        for (const char c : argument)
            word += c == '%' ? std::string("%%") : std::string(1, c);
        // An empty argument becomes "" in quotes; without them it would vanish from the line.
        if (word.empty() || word.find_first_of(reserved) != std::string::npos) {
            std::string quoted = "\"";
            for (const char c : word) {
                if (c == '"' || c == '`' || c == '$' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            word = quoted + "\"";
        }
        if (!exec.empty())
            exec += ' ';
        exec += word;
    }
    // The argument a$b is quoted as "a\$b" above and leaves here as "a\\$b"; a reader undoes the
    // two layers in reverse.
    return EscapeDesktopValue(exec);
}

bool IsValidUtf8(const std::string& text)
{
    for (std::string::size_type i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size())
            return false;
        // Keeps the payload bits of the lead byte: for length 3 the mask is 0x7F >> 3 = 0x0F.
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes must reach.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        if (point < 0x20 && point != '\t' && point != '\n' && point != '\r')
            return false;  // control characters have no escape in a desktop entry
        i += static_cast<size_t>(length);
    }
    return true;
}
