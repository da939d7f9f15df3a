#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "conversion/byte_sets.h"

namespace led {

// One character of the built-in 5 x 7 font: seven rows, row 1 (index 0) on top, each
// exactly six characters of '0' (dark) and '1' (lit). Columns 1 to 5 are the dots,
// column 6 is always '0', the gap to the next character cell.
struct Glyph {
    unsigned char code;  // Windows-1252 byte value
    std::array<std::string_view, 7> rows;
};

inline constexpr std::size_t GlyphWidth = 6;
inline constexpr std::size_t GlyphRows = 7;

// The 86 glyphs of the font, by ascending byte value.
extern const std::array<Glyph, 86> GlyphTable;

// Returns the glyph of a Windows-1252 byte, or nullptr when the font has none. The
// pointer refers into GlyphTable and stays valid for the life of the program.
const Glyph* GlyphFor(unsigned char c);

// The bytes that have a glyph, for the scans over long texts: 1 in `has` for each, and the
// same set as tables for sixteen bytes at a time.
struct GlyphBytes {
    std::array<unsigned char, 256> has{};
    ByteSetTables set;
};
const GlyphBytes& BytesWithGlyph();

}  // namespace led
