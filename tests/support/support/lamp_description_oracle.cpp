/*
 * Works in two passes: the row patterns decide whether a lamp in view is lit at all, then the
 * source text is walked to collect the characters in view.
 */
#include "support/lamp_description_oracle.h"

#include <string>

#include "conversion/glyph_table.h"
#include "panel/lamp_description.h"

namespace ledtest {

QString ReferenceLampDescription(std::string_view matrixSource, const led::RowPatterns& rowPattern, int firstColumn,
                                 QRgb ledColor)
{
    // Wider than int, so that adding 101 cannot overflow.
    const long long first = firstColumn;
    const long long last = first + 101;
    bool lit = false;
    for (const std::string& row : rowPattern)
        for (long long column = first; column <= last; ++column)
            if (column >= 1 && column <= static_cast<long long>(row.size()) && row[std::size_t(column - 1)] == '1')
                lit = true;
    if (!lit) return {};
    // Every character but the last with a glyph takes six columns, its dots in the first five.
    std::string shown;
    long long cellStart = 1;
    for (std::size_t k = 0; k + 1 < matrixSource.size(); ++k) {
        const auto c = static_cast<unsigned char>(matrixSource[k]);
        if (led::GlyphFor(c) == nullptr) continue;
        // With first = 6, the character in columns 1 to 5 is left out (1 + 4 < 6): only the blank
        // column after its dots is in view.
        if (cellStart + 4 >= first && cellStart <= last) shown += char(c);
        cellStart += 6;
    }
    return led::DescribeShownCharacters(shown, ledColor);
}

}  // namespace ledtest
