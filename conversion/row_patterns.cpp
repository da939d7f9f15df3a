#include "conversion/row_patterns.h"

#include <bit>
#include <cassert>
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

// Cells are stored into a small buffer that stays in the cache and appended to the row from
// there: the row is written once, with no zero fill before it. The buffer has room for the
// last 8-byte store, whose two spare bytes (or whole word, after a byte without glyph) lie
// past the cells written.
constexpr std::size_t ChunkSize = 4096;
constexpr std::size_t StoreSlack = sizeof(std::uint64_t);

// Renders text into rows, replacing what they held. A row keeps its storage when it is large
// enough and not far larger, so a window that renders again reuses the rows' memory; storage
// that must change is given back before the new storage is taken, so old and new rows never
// take memory at once.
void RenderInto(std::string_view text, RowPatterns& rows)
{
    const std::array<PackedGlyph, 256>& packed = PackedGlyphs();
    const std::string_view rendered = text.substr(0, text.empty() ? 0 : text.size() - 1);

    // First pass counts the cells so that each row is sized once.
    std::size_t width = 0;
    for (const char ch : rendered) width += packed[static_cast<unsigned char>(ch)].width;

    // One row at a time: the store is unconditional, the write position advances only
    // for a byte with a glyph.
    alignas(64) char chunk[ChunkSize + StoreSlack];
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        std::string& row = rows[r];
        row.clear();
        if (row.capacity() < width || row.capacity() > 2 * width + 4096) row = std::string();
        if (width == 0) continue;
        row.reserve(width);
        std::size_t used = 0;
        for (const char ch : rendered) {
            const PackedGlyph& g = packed[static_cast<unsigned char>(ch)];
            std::memcpy(chunk + used, &g.rows[r], sizeof(std::uint64_t));
            used += g.width;
            if (used >= ChunkSize) {
                row.append(chunk, used);
                used = 0;
            }
        }
        row.append(chunk, used);
        assert(row.size() == width);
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
