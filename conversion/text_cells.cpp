#include "conversion/text_cells.h"

#include <algorithm>
#include <array>

#include "conversion/glyph_table.h"

namespace led {

namespace {

// 1 for each byte with a glyph, looked up once.
struct HasGlyph {
    std::array<unsigned char, 256> byCode{};
    HasGlyph()
    {
        for (int c = 0; c < 256; ++c) byCode[c] = GlyphFor(static_cast<unsigned char>(c)) != nullptr;
    }
};

}  // namespace

std::string TextCells(std::string_view text)
{
    std::string cells;
    if (text.empty()) return cells;
    static const HasGlyph has;
    // The last character is never rendered. Each character is stored, the position advances
    // only past one with a glyph: no branch per character.
    const std::string_view rendered = text.substr(0, text.size() - 1);
    cells.resize(rendered.size());
    char* const begin = cells.data();
    char* out = begin;
    for (const char c : rendered) {
        *out = c;
        out += has.byCode[static_cast<unsigned char>(c)];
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
