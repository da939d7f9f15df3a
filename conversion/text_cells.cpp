#include "conversion/text_cells.h"

#include <algorithm>
#include <array>

#include "conversion/glyph_table.h"

namespace led {

namespace {

#ifdef LED_BYTE_SETS_SSSE3

// Sixteen bytes at a time: a byte is kept when it has a glyph. Keeps from the first
// n - n mod 16 bytes and returns the end of what it wrote, which never runs ahead of what it
// read.
__attribute__((target("ssse3"))) char* KeepBlocks(const unsigned char* s, std::size_t n, char* dst)
{
    const ByteSet withGlyph = LoadByteSet(BytesWithGlyph().set);
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned keep = ByteSetMask(x, withGlyph);
        if (keep == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), x);
            dst += 16;
        } else {
            dst = KeepBytes(x, keep, dst);
        }
    }
    return dst;
}

#endif

}  // namespace

std::string TextCells(std::string_view text)
{
    std::string cells;
    if (text.empty()) return cells;
    const std::array<unsigned char, 256>& has = BytesWithGlyph().has;
    // The last character is never rendered. Each character is stored, the position advances
    // only past one with a glyph: no branch per character.
    const std::string_view rendered = text.substr(0, text.size() - 1);
    cells.resize(rendered.size());
    const auto* s = reinterpret_cast<const unsigned char*>(rendered.data());
    char* const begin = cells.data();
    char* out = begin;
    std::size_t done = 0;
#ifdef LED_BYTE_SETS_SSSE3
    if (HasSsse3()) {
        out = KeepBlocks(s, rendered.size(), out);
        done = rendered.size() - rendered.size() % 16;
    }
#endif
    for (std::size_t i = done; i < rendered.size(); ++i) {
        *out = static_cast<char>(s[i]);
        out += has[s[i]];
    }
    cells.resize(static_cast<std::size_t>(out - begin));
    return cells;
}

CellRange CellsWithDotsIn(std::size_t firstColumn, std::size_t lastColumn, std::size_t cellCount)
{
    if (lastColumn < firstColumn) return {};
    // A view that starts on a cell's dark sixth column sees none of that cell's dots.
    const std::size_t begin = firstColumn / GlyphWidth + (firstColumn % GlyphWidth == GlyphWidth - 1 ? 1 : 0);
    const std::size_t end = std::min(lastColumn / GlyphWidth + 1, cellCount);
    return {std::min(begin, end), end};
}

}  // namespace led
