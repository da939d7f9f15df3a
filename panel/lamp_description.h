#pragma once

#include <QRgb>
#include <QString>
#include <string_view>

#include "conversion/row_patterns.h"

namespace led {

// What the lamp grid shows, in words for a screen reader: the characters whose cells are in
// view, in double quotes, and the name of the colour they are lit in, as in
// "\"Hallo Welt\" in Rot". matrixSource is the text rowPattern was rendered from (characters
// without a glyph have no cell, the last character none either); firstColumn is the pattern
// column shown in lamp column 1 (1-based; below 1 or past the pattern's end is dark), so the
// grid shows pattern columns firstColumn to firstColumn + 101. A character counts when at
// least one of its five dot columns is in view. Returns an empty text when no lamp in view is
// lit. Reads the text only up to the last cell in view.
QString LampDescription(std::string_view matrixSource, const RowPatterns& rowPattern, int firstColumn,
                        QRgb ledColor);

// The description of lamps showing the Windows-1252 characters `shown` lit in ledColor, as in
// "\"Hallo Welt\" in Rot".
QString DescribeShownCharacters(std::string_view shown, QRgb ledColor);

}  // namespace led
