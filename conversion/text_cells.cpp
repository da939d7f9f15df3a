#include "conversion/text_cells.h"

#include <algorithm>

#include "conversion/glyph_table.h"

namespace led {

std::string TextCells(std::string_view text)
{
    std::string cells;
    if (text.empty()) return cells;
    // The last character is never rendered.
    const std::string_view rendered = text.substr(0, text.size() - 1);
    cells.reserve(rendered.size());
    for (const char c : rendered)
        if (GlyphFor(static_cast<unsigned char>(c)) != nullptr) cells += c;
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
