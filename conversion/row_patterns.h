#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace led {

// The seven row patterns of a rendered text, row 1 (index 0) on top. Character k of row r
// says whether the lamp in column k of row r is lit ('1') or dark ('0'). All seven rows
// always have the same length, six times the number of rendered characters.
using RowPatterns = std::array<std::string, 7>;

// From this many rendered characters on, the seven rows are rendered side by side on the
// cores the process may use.
inline constexpr std::size_t ParallelRenderFrom = std::size_t{1} << 16;

// Renders a Windows-1252 text with the built-in font. Every character but the last is
// looked up in GlyphTable; one with a glyph appends its six columns, one without adds
// nothing. The last character is never rendered. Linear in the text; no length limit.
RowPatterns BuildRowPatterns(std::string_view text);

// The generator as the window runs it: copies the text into matrixSource and replaces
// rowPattern as a whole with the rows rendered from it. Whatever memory it needs is taken
// before either is changed, so a std::bad_alloc leaves both as they were. A string whose
// storage holds its new contents and is not far larger keeps that storage, so generating
// again writes into memory already in use, and old and new rows are not held at once.
void BuildRowPatterns(std::string_view text, std::string& matrixSource, RowPatterns& rowPattern);

}  // namespace led
