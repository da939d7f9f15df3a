/*
 * Turns the lamps' state into sentences for a screen reader and decides when the grid widget's
 * accessible description is replaced. The text transferred last is kept as cells, from which a
 * view's characters can be cut; without a text, the lamp colours themselves are counted.
 * Transfers, resets and a finished sweep write at once, while moving lamps must first pass the
 * time gap. Every write goes through one setter, which records the time that gap is measured from.
 */
#include "panel/lamp_description.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "conversion/text_cells.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"
#include "panel/panel_words.h"
#include "toolkit/cp1252.h"

namespace led {

namespace {

// Columns are 1-based and inclusive, and are clipped to each row's own length: with rows of 12
// characters, asking for 1 to 102 reads 1 to 12.
bool AnyLampLit(const RowPatterns& rowPattern, long long firstColumn, long long lastColumn)
{
    for (const std::string& row : rowPattern) {
        const long long from = std::max(1LL, firstColumn);
        const long long to = std::min(static_cast<long long>(row.size()), lastColumn);
        for (long long column = from; column <= to; ++column)
            if (row[static_cast<std::size_t>(column - 1)] == '1') return true;
    }
    return false;
}

// The characters of `cells` whose cells have a dot column among the 0-based pattern columns
// first to last; first may lie before the pattern's start.
std::string CellsInView(std::string_view cells, long long first, long long last)
{
    // A view wholly before the pattern has no characters; cast to size_t, a negative last would
    // become a huge column.
    if (last < 0) return {};
    const CellRange range =
        CellsWithDotsIn(static_cast<std::size_t>(std::max(0LL, first)), static_cast<std::size_t>(last), cells.size());
    return std::string(cells.substr(range.begin, range.end - range.begin));
}

// "Rot", "Rot und Grün", "Rot, Grün und Blau".
QString ColourList(const std::vector<QRgb>& colours)
{
    const PanelWords& words = UsedPanelWords();
    QString list;
    // Three colours take listComma before the second and listAnd before the third; two take only
    // listAnd.
    for (std::size_t k = 0; k < colours.size(); ++k) {
        if (k > 0) list += QString::fromUtf8(k + 1 == colours.size() ? words.listAnd : words.listComma);
        list += LedColorName(colours[k]);
    }
    return list;
}

}  // namespace

QString DescribeShownCharacters(std::string_view shown, QRgb ledColor)
{
    // Both values go in with one arg call, so a "%2" typed in the shown text is not taken for a
    // place marker.
    return QString::fromUtf8(UsedPanelWords().charactersInColour).arg(FromWindows1252(shown), LedColorName(ledColor));
}

QString DescribeLitColumns(const LampColors& lamps)
{
    int litColumns = 0;
    int litLamps = 0;
    std::vector<QRgb> colours;
    // Columns form the outer loop so that colours are collected in the order of their first
    // column.
    for (int c = 1; c <= LampColors::Columns; ++c) {
        bool columnLit = false;
        for (int r = 1; r <= LampColors::Rows; ++r) {
            const QRgb colour = lamps.at(r, c);
            if (colour == LampOffColor) continue;
            columnLit = true;
            ++litLamps;
            if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
        }
        if (columnLit) ++litColumns;
    }
    if (litLamps == 0) return {};
    const PanelWords& words = UsedPanelWords();
    if (litLamps == LampColors::Count)
        return QString::fromUtf8(words.allLampsLit).arg(LampColors::Count).arg(ColourList(colours));
    return QString::fromUtf8(words.columnsLit)
        .arg(litColumns)
        .arg(LampColors::Columns)
        .arg(QString::fromUtf8(litColumns == 1 ? words.lightsOne : words.lightsMany), ColourList(colours));
}

void LampGridDescription::transferred(LampGridWidget& grid, std::string_view matrixSource,
                                      const RowPatterns& rowPattern, QRgb ledColor, std::int64_t now)
{
    cells_ = TextCells(matrixSource);
    textShown_ = true;
    describesStep_ = false;
    // A text of blanks has cells but lights nothing, so the pattern decides whether there is
    // anything to describe.
    const bool lit = AnyLampLit(rowPattern, 1, LampColors::Columns);
    set(grid, lit ? DescribeShownCharacters(CellsInView(cells_, 0, LampColors::Columns - 1), ledColor) : QString(),
        now);
}

void LampGridDescription::reset(LampGridWidget& grid, std::int64_t now)
{
    cells_.clear();
    cells_.shrink_to_fit();
    textShown_ = false;
    describesStep_ = false;
    set(grid, QString(), now);
}

void LampGridDescription::runningLightShows(LampGridWidget& grid, std::string_view shown, bool lit, QRgb ledColor,
                                            std::int64_t now)
{
    // Dark steps are all remembered as an empty text, so they compare equal whatever their colour.
    if (!lit) shown = {};
    const bool same = describesStep_ && shown == described_ && (shown.empty() || ledColor == describedColor_);
    // Returning before the fields below are stored leaves a held-back step different from them, so
    // a later step tries again.
    if (same || !mayChange(now)) return;
    described_.assign(shown);
    describedColor_ = ledColor;
    describesStep_ = true;
    set(grid, lit ? DescribeShownCharacters(shown, ledColor) : QString(), now);
}

void LampGridDescription::sweepTicked(LampGridWidget& grid, bool finished, std::int64_t now)
{
    if (textShown_ || (!finished && !mayChange(now))) return;
    // The words no longer stem from a step, so the next one must not be skipped as the same.
    describesStep_ = false;
    set(grid, DescribeLitColumns(grid.lampColors()), now);
}

bool LampGridDescription::mayChange(std::int64_t now) const
{
    return !changed_ || now - lastChange_ >= MinimumGapNs;
}

void LampGridDescription::set(LampGridWidget& grid, const QString& words, std::int64_t now)
{
    // Unchanged words leave lastChange_ alone and so do not start a new gap.
    if (words == grid.accessibleDescription()) return;
    grid.setAccessibleDescription(words);
    changed_ = true;
    lastChange_ = now;
}

}  // namespace led
