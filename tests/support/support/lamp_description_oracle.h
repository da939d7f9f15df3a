#pragma once

#include <QRgb>
#include <QString>

#include <string_view>

#include "conversion/row_patterns.h"

namespace ledtest {

// What the lamp grid is to tell a screen reader while it shows pattern columns firstColumn
// to firstColumn + 101 (1-based; columns before 1 or past the pattern's end are dark) of
// rowPattern, rendered from matrixSource: the characters with a dot column in view, worded
// by led::DescribeShownCharacters, or an empty text when no lamp in view is lit. Found
// glyph by glyph from the font, not through the program's cell arithmetic.
QString ReferenceLampDescription(std::string_view matrixSource, const led::RowPatterns& rowPattern, int firstColumn,
                                 QRgb ledColor);

}  // namespace ledtest
