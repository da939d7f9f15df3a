#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace led {

// The cells of a rendered text, the rule the generator renders by: every character but the
// last that has a glyph is one cell of GlyphWidth (six) pattern columns, its five dot columns
// first and the sixth dark; a character without a glyph has no cell. Cell k (0-based) covers
// pattern columns 6k to 6k + 5 (0-based).

// The characters of the Windows-1252 text that have a cell, cell 0 first: character k of the
// result is the one shown in cell k. Linear in the text.
std::string TextCells(std::string_view text);

// The cells, 0-based and half open [begin, end), that have at least one dot column among the
// pattern columns firstColumn to lastColumn (0-based, inclusive), of cellCount cells in all.
// Empty (begin == end) when lastColumn < firstColumn or no such cell exists.
struct CellRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
CellRange CellsWithDotsIn(std::size_t firstColumn, std::size_t lastColumn, std::size_t cellCount);

}  // namespace led
