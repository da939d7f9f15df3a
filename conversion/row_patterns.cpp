#include "conversion/row_patterns.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "conversion/glyph_table.h"

namespace led {

namespace {

// Each glyph row as one 8-byte word (its six characters and two spare bytes) so that a
// cell is written with one store per row; width is 6 for a byte with a glyph, else 0.
struct PackedGlyph {
    std::array<std::uint64_t, GlyphRows> rows{};
    std::uint64_t width = 0;
};

constexpr std::uint64_t PackRow(std::string_view row)
{
    std::array<char, 8> bytes{};
    for (std::size_t k = 0; k < GlyphWidth; ++k) bytes[k] = row[k];
    return std::bit_cast<std::uint64_t>(bytes);
}

constexpr std::array<PackedGlyph, 256> MakePackedGlyphs()
{
    std::array<PackedGlyph, 256> packed{};
    for (const Glyph& g : GlyphTable) {
        for (std::size_t r = 0; r < GlyphRows; ++r) packed[g.code].rows[r] = PackRow(g.rows[r]);
        packed[g.code].width = GlyphWidth;
    }
    return packed;
}

// Built on first use: GlyphTable lives in another translation unit, so this cannot be a
// compile-time constant here.
const std::array<PackedGlyph, 256>& PackedGlyphs()
{
    static const std::array<PackedGlyph, 256> packed = MakePackedGlyphs();
    return packed;
}

// Room for the last 8-byte store, whose two spare bytes (or whole word, after a byte
// without glyph) lie past the end of the row.
constexpr std::size_t StoreSlack = 8;

// Renders text into rows, replacing what they held. The strings keep their storage, so a
// window that renders again reuses the rows' memory instead of holding old and new at once;
// storage far larger than the new rows need is given back.
void RenderInto(std::string_view text, RowPatterns& rows)
{
    const std::array<PackedGlyph, 256>& packed = PackedGlyphs();
    const std::string_view rendered = text.substr(0, text.empty() ? 0 : text.size() - 1);

    // First pass counts the cells so that each row is sized once.
    std::size_t width = 0;
    for (const char ch : rendered) width += packed[static_cast<unsigned char>(ch)].width;

    // One row at a time: the store is unconditional, the write position advances only
    // for a byte with a glyph.
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        std::string& row = rows[r];
        row.clear();
        if (row.capacity() > 2 * (width + StoreSlack) + 4096) row.shrink_to_fit();
        if (width == 0) continue;
        row.resize(width + StoreSlack);
        char* dst = row.data();
        for (const char ch : rendered) {
            const PackedGlyph& g = packed[static_cast<unsigned char>(ch)];
            std::memcpy(dst, &g.rows[r], sizeof(std::uint64_t));
            dst += g.width;
        }
        row.resize(width);
    }
}

}  // namespace

RowPatterns BuildRowPatterns(std::string_view text)
{
    RowPatterns rows;
    RenderInto(text, rows);
    return rows;
}

void BuildRowPatterns(std::string_view text, std::string& matrixSource, RowPatterns& rowPattern)
{
    matrixSource.assign(text);
    RenderInto(matrixSource, rowPattern);
}

}  // namespace led
