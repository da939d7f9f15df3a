/*
 * Computes expected results in simple ways for each stage from text to lamps: encoding to bytes,
 * cleaning, row patterns and lamp colours. The two cleaning functions share one filter,
 * ReferenceAllowed, and must agree with each other.
 */
#include "support/reference.h"

#include "conversion/glyph_table.h"
#include "panel/colors.h"
#include "support/cp1252_oracle.h"

namespace ledtest {

bool ReferenceAllowed(unsigned char c)
{
    switch (c) {
    case 13:
    case 32:
    case 34:
    case 128:
    case 196:
    case 214:
    case 220:
    case 223:
    case 228:
    case 246:
    case 252: return true;
    default: return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
}

std::string ReferenceClean(std::string_view raw)
{
    std::string out;
    // CR passes the filter only to become a space, while LF is dropped, so CR LF ends up as one
    // space.
    for (const char ch : raw)
        if (ReferenceAllowed(static_cast<unsigned char>(ch))) out.push_back(ch == '\r' ? ' ' : ch);
    return out;
}

std::string DeleteInPlaceWalk(std::string s)
{
    if (s.empty()) return s;
    std::size_t i = 1;
    for (;;) {
        bool deleted = false;
        if (!ReferenceAllowed(static_cast<unsigned char>(s[i - 1]))) {
            s.erase(i - 1, 1);
            deleted = true;
        }
        // After an erase the next byte already stands at i. In "a\n\rb" the LF goes at i = 2, the
        // CR moves there and becomes a space at once, and the next round accepts it: "a b".
        if (i <= s.size() && s[i - 1] == '\r') s[i - 1] = ' ';
        if (!deleted) ++i;
        if (i > s.size()) break;
    }
    return s;
}

led::RowPatterns ReferenceRows(std::string_view text)
{
    led::RowPatterns rows;
    // Writing p + 1 < size() avoids the wrap-around that size() - 1 would have for empty text.
    for (std::size_t p = 0; p + 1 < text.size(); ++p) {
        if (const led::Glyph* g = led::GlyphFor(static_cast<unsigned char>(text[p]))) {
            for (std::size_t r = 0; r < led::GlyphRows; ++r) rows[r] += g->rows[r];
        }
    }
    return rows;
}

std::string ReferenceEncode(const QString& text)
{
    std::string out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Line breaks are tested before the table because CR and LF have bytes of their own and
        // would otherwise go out singly.
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            out += "\r\n";
        } else if (const auto b = Cp1252Byte(c)) {
            out.push_back(static_cast<char>(*b));
        }
    }
    return out;
}

led::LampColors ReferenceLampColors(const led::RowPatterns& rows, QRgb color)
{
    led::LampColors colors(led::clSilver);
    for (int r = 1; r <= led::LampColors::Rows; ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= led::LampColors::Columns; ++c) {
            const bool lit = row.size() >= static_cast<std::size_t>(c) && row[static_cast<std::size_t>(c - 1)] == '1';
            if (lit) colors.set(r, c, color);
        }
    }
    return colors;
}

}  // namespace ledtest
