#pragma once

#include <QRgb>
#include <QString>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_grid.h"

class QLineEdit;
class QWidget;

namespace led {

// Creates the lamp grid as a shown child of groupBox2 at (LampGridWidget::Left,
// LampGridWidget::Top), every lamp off, named for screen readers after groupBox2's title
// where it is a QGroupBox; groupBox2 owns the returned widget.
// Requires: groupBox2 is not null (checked with Q_ASSERT).
LampGridWidget* CreateLampGrid(QWidget* groupBox2);

// Sets the fill colour of lamp (row, column); only that lamp repaints.
// Requires: row in 1..7 and column in 1..102 (checked with Q_ASSERT).
void SetLampColor(LampGridWidget& grid, int row, int column, QRgb color);

// Turns every lamp off (silver).
void ResetLamps(LampGridWidget& grid);

// The colours a transfer gives the grid: lamp (r, c) is ledColor when row r has at least c
// characters and its character c is '1', otherwise off. Pattern columns after 102 are not
// shown; rows may be empty or of different lengths.
LampColors PatternLampColors(const RowPatterns& rowPattern, QRgb ledColor);

// Paints the row patterns onto the grid in ledColor, setting all 714 lamps: lamps lit
// earlier turn off where the pattern is dark. The changed lamps repaint in one go.
void TransferPattern(LampGridWidget& grid, const RowPatterns& rowPattern, QRgb ledColor);

// The spinner's choice of LED colour: positions 1 to 4 set ledColor to red, lime, blue or
// yellow and then edit2's text to the colour's name (UsedPanelWords()), and return true. Any other position
// changes nothing and returns false. Lamps already lit keep their colour.
bool SelectLedColor(int position, QRgb& ledColor, QLineEdit& edit2);

// The name the spinner gives an LED colour (UsedPanelWords()); for any other colour its
// #rrggbb form.
QString LedColorName(QRgb color);

}  // namespace led
