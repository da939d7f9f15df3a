/*
 * Builds the lamp grid, recolours it lamp by lamp or as a whole, and ties the spinner's positions
 * to LED colours and names. Whole-grid changes are put together as a LampColors value first and
 * handed over in a single setLampColors call. Both directions of the colour lookup read the same
 * table, so a colour and its name cannot drift apart. Names are fetched at each lookup, so
 * SetPanelWords has to run first.
 */
#include "panel/lamp_panel.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "panel/colors.h"
#include "panel/panel_words.h"

namespace led {

LampGridWidget* CreateLampGrid(QWidget* groupBox2)
{
    Q_ASSERT(groupBox2 != nullptr);
    auto* grid = new LampGridWidget(groupBox2);
    grid->setGeometry(QRect(QPoint(LampGridWidget::Left, LampGridWidget::Top), grid->sizeHint()));
    if (const auto* box = qobject_cast<QGroupBox*>(groupBox2)) grid->setAccessibleName(box->title());
    grid->show();
    return grid;
}

void SetLampColor(LampGridWidget& grid, int row, int column, QRgb color)
{
    Q_ASSERT(row >= 1 && row <= LampGridWidget::Rows && column >= 1 && column <= LampGridWidget::Columns);
    grid.setLampColor(row, column, color);
}

void ResetLamps(LampGridWidget& grid)
{
    grid.setLampColors(LampColors(LampOffColor));
}

LampColors PatternLampColors(const RowPatterns& rowPattern, QRgb ledColor)
{
    LampColors colors(LampOffColor);
    for (int row = 1; row <= LampColors::Rows; ++row) {
        // Lamp rows count from 1 and the array from 0, so lamp row 1 reads rowPattern[0].
        const std::string& pattern = rowPattern[static_cast<std::size_t>(row - 1)];
        // Columns the row does not reach stay dark.
        const int shown =
            static_cast<int>(std::min<std::size_t>(pattern.size(), static_cast<std::size_t>(LampColors::Columns)));
        for (int column = 1; column <= shown; ++column) {
            if (pattern[static_cast<std::size_t>(column - 1)] == '1') colors.set(row, column, ledColor);
        }
    }
    return colors;
}

void TransferPattern(LampGridWidget& grid, const RowPatterns& rowPattern, QRgb ledColor)
{
    grid.setLampColors(PatternLampColors(rowPattern, ledColor));
}

namespace {

// The spinner's colours, by position 1 to 4, with the names Edit2 shows.
struct ColorChoice {
    QRgb color;
    // A pointer to a member rather than a text: the table can be constexpr although the words
    // arrive only at run time.
    const char* PanelWords::*name;
};
constexpr std::array<ColorChoice, 4> ColorChoices{{
    {clRed, &PanelWords::red},
    {clLime, &PanelWords::green},
    {clBlue, &PanelWords::blue},
    {clYellow, &PanelWords::yellow},
}};

QString NameOf(const ColorChoice& choice)
{
    return QString::fromUtf8(UsedPanelWords().*choice.name);
}

}  // namespace

bool SelectLedColor(int position, QRgb& ledColor, QLineEdit& edit2)
{
    // Checked before either output is touched, so a rejected position leaves both as they were.
    // Position 4 is the last valid one and reads index 3.
    if (position < 1 || position > static_cast<int>(ColorChoices.size())) return false;
    const ColorChoice& choice = ColorChoices[static_cast<std::size_t>(position - 1)];
    ledColor = choice.color;
    edit2.setText(NameOf(choice));
    return true;
}

QString LedColorName(QRgb color)
{
    // The alpha byte is forced to 0xFF for the comparison, so colours that differ only in alpha
    // get the same name; the fallback ignores alpha too.
    for (const ColorChoice& choice : ColorChoices)
        if (choice.color == (color | 0xFF000000u)) return NameOf(choice);
    return QColor(color).name();
}

}  // namespace led
