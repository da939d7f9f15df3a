/*
 * Builds byte strings from integer values and writes byte strings as quoted text, so that a failed
 * comparison shows which bytes differ.
 */
#include "support/bytes.h"

#include <cstdio>

namespace ledtest {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string Printable(std::string_view bytes)
{
    std::string out = "\"";
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out.push_back(ch);
        } else {
            // A backslash, the x, two hex digits and the terminating null fill these five chars
            // exactly.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace ledtest
