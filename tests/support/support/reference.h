#pragma once

#include <QRgb>
#include <QString>

#include <string>
#include <string_view>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"

// Plain reference implementations, written independently of the program's own tables and
// algorithms, for tests, benchmarks and fuzzers to compare against.
namespace ledtest {

// The cleaning filter: CR, space, the double quote, the digits, A to Z, a to z, the euro
// sign (128), Ä Ö Ü (196 214 220), ß (223) and ä ö ü (228 246 252).
bool ReferenceAllowed(unsigned char c);

// Cleaning as a plain filter: the bytes ReferenceAllowed keeps, each CR as a space.
std::string ReferenceClean(std::string_view raw);

// Cleaning as a delete-in-place walk over the text with a position counted from 1: a byte
// the filter rejects is erased and the position stays, a CR at the position becomes a
// space. Quadratic; the program's one-pass filter must give the same text.
std::string DeleteInPlaceWalk(std::string s);

// The row patterns glyph by glyph from the font: the glyphs of every character but the last,
// characters without a glyph adding nothing.
led::RowPatterns ReferenceRows(std::string_view text);

// The Windows-1252 bytes of a text that is already in NFC, unit by unit through Qt's codec
// (ledtest::Cp1252Byte), characters without a byte dropped, each line break (CR LF, CR, LF,
// U+2028, U+2029) as CR LF.
std::string ReferenceEncode(const QString& text);

// The lamp colours the patterns ask for: lamp (row, column) lit in `color` when character
// `column` of row `row` is '1', off otherwise (and where the row is shorter).
led::LampColors ReferenceLampColors(const led::RowPatterns& rows, QRgb color);

}  // namespace ledtest
