#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QRgb>
#include <QString>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"

namespace led {

class LampGridWidget;

// What the lamp grid shows, in words for a screen reader: the Windows-1252 characters `shown`
// (those whose cells are in view, a character counting when one of its five dot columns is)
// in double quotes, lit in ledColor, as in "\"Hallo Welt\" in Rot".
QString DescribeShownCharacters(std::string_view shown, QRgb ledColor);

// The description of lamps lit column by column, as the test sweep lights them: how many of
// the 102 columns have a lit lamp and in which colours ("12 von 102 Spalten leuchten in Rot"),
// "Alle 714 Lampen leuchten in Rot" once every lamp is lit, several colours in the order of
// their first column ("in Rot und Grün"). An empty text when no lamp is lit.
QString DescribeLitColumns(const LampColors& lamps);

// The lamp grid's description for screen readers, kept by one owner for the transfer, the
// reset, the running light's steps and the test sweep. The transfer, the reset and the end of
// a sweep change it at once; a step or a sweep tick changes it only when at least
// MinimumGapNs have passed since its last change, so that it changes at most once in two
// seconds while the lamps move (a screen reader speaks every change while the grid has the
// focus); a change held back that way is made by the first step or tick after
// the gap, with what is shown then. The grid's description is set only when its words change.
// Times are nanoseconds of a monotonic clock.
class LampGridDescription {
public:
    static constexpr std::int64_t MinimumGapNs = 2'000'000'000;

    // After a transfer of the text matrixSource, rendered into rowPattern, in ledColor: keeps
    // the text's cells for the running light and describes the first 102 columns at once.
    void transferred(LampGridWidget& grid, std::string_view matrixSource, const RowPatterns& rowPattern, QRgb ledColor,
                     std::int64_t now);

    // After a reset: every lamp is off, so no description, at once; forgets the cells.
    void reset(LampGridWidget& grid, std::int64_t now);

    // The characters of the last transfer's text that have a cell (TextCells), cell 0 first.
    std::string_view cells() const { return cells_; }

    // A running-light step shows `shown` (the characters in view) in ledColor, or, when
    // `lit` is false, no lit lamp at all. Rate-limited; allocates only for a change it makes.
    void runningLightShows(LampGridWidget& grid, std::string_view shown, bool lit, QRgb ledColor, std::int64_t now);

    // After a tick of the test sweep: while no transferred text is on the lamps, describes
    // the lit columns (DescribeLitColumns), rate-limited except when the sweep has finished.
    void sweepTicked(LampGridWidget& grid, bool finished, std::int64_t now);

private:
    bool mayChange(std::int64_t now) const;
    void set(LampGridWidget& grid, const QString& words, std::int64_t now);

    std::string cells_;
    bool textShown_ = false;  // a transfer since the last reset
    // What the running light's description was made from: the characters and colour, or an
    // empty text for no lit lamp; valid while describesStep_.
    std::string described_;
    QRgb describedColor_ = 0;
    bool describesStep_ = false;
    bool changed_ = false;  // whether lastChange_ holds a time
    std::int64_t lastChange_ = 0;
};

}  // namespace led
