#include "conversion/row_patterns.h"

#include <cstring>

#include "conversion/glyph_table.h"

namespace led {

RowPatterns BuildRowPatterns(std::string_view text)
{
    RowPatterns rows;
    if (text.size() < 2) return rows;
    const std::string_view rendered = text.substr(0, text.size() - 1);

    // First pass counts the cells so that each row is sized once.
    std::size_t cells = 0;
    for (const char ch : rendered) cells += GlyphFor(static_cast<unsigned char>(ch)) != nullptr;
    if (cells == 0) return rows;

    std::array<char*, GlyphRows> dst{};
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        rows[r].resize(cells * GlyphWidth);
        dst[r] = rows[r].data();
    }
    for (const char ch : rendered) {
        const Glyph* glyph = GlyphFor(static_cast<unsigned char>(ch));
        if (glyph == nullptr) continue;
        for (std::size_t r = 0; r < GlyphRows; ++r) {
            std::memcpy(dst[r], glyph->rows[r].data(), GlyphWidth);
            dst[r] += GlyphWidth;
        }
    }
    return rows;
}

void BuildRowPatterns(std::string_view text, std::string& matrixSource, RowPatterns& rowPattern)
{
    matrixSource.assign(text);
    rowPattern = BuildRowPatterns(matrixSource);
}

}  // namespace led
