#include "panel/lamp_description.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "conversion/glyph_table.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_panel.h"
#include "toolkit/cp1252.h"

namespace led {

namespace {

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

}  // namespace

QString LampDescription(std::string_view matrixSource, const RowPatterns& rowPattern, int firstColumn,
                        QRgb ledColor)
{
    const long long first = firstColumn;
    const long long last = first + LampColors::Columns - 1;
    if (!AnyLampLit(rowPattern, first, last)) return {};

    std::string shown;
    long long cell = 0;  // cells rendered before the current character
    // The last character is never rendered.
    for (std::size_t p = 0; p + 1 < matrixSource.size(); ++p) {
        const unsigned char c = static_cast<unsigned char>(matrixSource[p]);
        if (GlyphFor(c) == nullptr) continue;
        const long long firstDot = static_cast<long long>(GlyphWidth) * cell + 1;
        const long long lastDot = firstDot + static_cast<long long>(GlyphWidth) - 2;  // column 6 is the gap
        ++cell;
        if (lastDot < first) continue;
        if (firstDot > last) break;
        shown += static_cast<char>(c);
    }
    return DescribeShownCharacters(shown, ledColor);
}

QString DescribeShownCharacters(std::string_view shown, QRgb ledColor)
{
    return QStringLiteral("\"%1\" in %2").arg(FromWindows1252(shown), LedColorName(ledColor));
}

}  // namespace led
