#include "conversion/text_cells.h"

#include <algorithm>
#include <array>

#include "conversion/glyph_table.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define LED_CELLS_SSSE3 1
#endif

namespace led {

namespace {

// 1 for each byte with a glyph, looked up once; and the same set as nibble tables for
// pshufb: entry l of `low` has bit h set when byte 16h + l has a glyph (h 0..7), entry l of
// `high` the same for h 8..15 (bit h - 8); `rowBit` holds the bit of each high nibble.
struct HasGlyph {
    std::array<unsigned char, 256> byCode{};
    alignas(16) std::array<unsigned char, 16> low{};
    alignas(16) std::array<unsigned char, 16> high{};
    alignas(16) std::array<unsigned char, 16> rowBit{};
    HasGlyph()
    {
        for (int c = 0; c < 256; ++c) {
            if (GlyphFor(static_cast<unsigned char>(c)) == nullptr) continue;
            byCode[c] = 1;
            (c < 0x80 ? low : high)[c & 15] |= static_cast<unsigned char>(1u << ((c >> 4) & 7));
        }
        for (int h = 0; h < 16; ++h) rowBit[h] = static_cast<unsigned char>(1u << (h & 7));
    }
};

const HasGlyph& Glyphs()
{
    static const HasGlyph has;
    return has;
}

#ifdef LED_CELLS_SSSE3

// For each 8-bit mask of kept bytes: the pshufb indexes that move the kept bytes to the
// front, in order, and how many there are.
struct PackEntry {
    std::array<unsigned char, 8> index{};
    std::size_t count = 0;
};

constexpr std::array<PackEntry, 256> PackTable = [] {
    std::array<PackEntry, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        std::size_t n = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (mask & (1 << bit)) table[mask].index[n++] = static_cast<unsigned char>(bit);
        table[mask].count = n;
    }
    return table;
}();

__attribute__((target("ssse3"))) __m128i LoadTable(const std::array<unsigned char, 16>& table)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// Sixteen bytes at a time: a byte is kept when it has a glyph, and each half's kept bytes
// are moved to its front with pshufb and stored as 8 bytes, of which the write position
// advances by the number kept. A store never reaches past the bytes read so far, so the
// output needs no more room than the input. Keeps from the first n - n mod 16 bytes and
// returns the end of what it wrote.
__attribute__((target("ssse3"))) char* KeepBlocks(const unsigned char* s, std::size_t n, char* dst)
{
    const HasGlyph& t = Glyphs();
    const __m128i low = LoadTable(t.low), high = LoadTable(t.high), rowBit = LoadTable(t.rowBit);
    const __m128i lowNibbleAndTop = _mm_set1_epi8(static_cast<char>(0x8F));
    const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i eight = _mm_set1_epi8(8);
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // pshufb gives 0 for an index with its top bit set: `low` answers the bytes below 0x80,
        // `high`, indexed with the top bit flipped, the others.
        const __m128i index = _mm_and_si128(x, lowNibbleAndTop);
        const __m128i bits =
            _mm_or_si128(_mm_shuffle_epi8(low, index), _mm_shuffle_epi8(high, _mm_xor_si128(index, top)));
        const __m128i row = _mm_shuffle_epi8(rowBit, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bits, row), row)));
        if (mask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), x);
            dst += 16;
            continue;
        }
        const PackEntry& first = PackTable[mask & 0xFF];
        const PackEntry& second = PackTable[mask >> 8];
        __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first.index.data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(x, order));
        dst += first.count;
        order = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(second.index.data())), eight);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(x, order));
        dst += second.count;
    }
    return dst;
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

}  // namespace

std::string TextCells(std::string_view text)
{
    std::string cells;
    if (text.empty()) return cells;
    const HasGlyph& has = Glyphs();
    // The last character is never rendered. Each character is stored, the position advances
    // only past one with a glyph: no branch per character.
    const std::string_view rendered = text.substr(0, text.size() - 1);
    cells.resize(rendered.size());
    const auto* s = reinterpret_cast<const unsigned char*>(rendered.data());
    char* const begin = cells.data();
    char* out = begin;
    std::size_t done = 0;
#ifdef LED_CELLS_SSSE3
    if (HasSsse3()) {
        out = KeepBlocks(s, rendered.size(), out);
        done = rendered.size() - rendered.size() % 16;
    }
#endif
    for (std::size_t i = done; i < rendered.size(); ++i) {
        *out = static_cast<char>(s[i]);
        out += has.byCode[s[i]];
    }
    cells.resize(static_cast<std::size_t>(out - begin));
    return cells;
}

CellRange CellsWithDotsIn(std::size_t firstColumn, std::size_t lastColumn, std::size_t cellCount)
{
    if (lastColumn < firstColumn) return {};
    // A view that starts on a cell's dark sixth column sees none of that cell's dots.
    const std::size_t begin = firstColumn / GlyphWidth + (firstColumn % GlyphWidth == GlyphWidth - 1 ? 1 : 0);
    const std::size_t end = std::min(lastColumn / GlyphWidth + 1, cellCount);
    return {std::min(begin, end), end};
}

}  // namespace led
