#pragma once

#include <array>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define LED_BYTE_SETS_SSSE3 1
#endif

namespace led {

// A set of bytes, tested sixteen bytes at a time with SSSE3: the scans over long texts
// (cleaning, the cell rule, the width of the rendered text, the text view's scan) share it.
// The tables are nibble tables for pshufb: entry l of `low` has bit h set when byte 16h + l
// is in the set (h 0..7), entry l of `high` the same for h 8..15 (bit h - 8); `rowBit` holds
// the bit of each high nibble.
struct ByteSetTables {
    alignas(16) std::array<unsigned char, 16> low{};
    alignas(16) std::array<unsigned char, 16> high{};
    alignas(16) std::array<unsigned char, 16> rowBit{};
};

// The tables of the bytes c for which inSet(c) holds.
template <typename InSet>
constexpr ByteSetTables MakeByteSetTables(InSet inSet)
{
    ByteSetTables t{};
    for (int c = 0; c < 256; ++c) {
        if (!inSet(static_cast<unsigned char>(c))) continue;
        (c < 0x80 ? t.low : t.high)[c & 15] |= static_cast<unsigned char>(1u << ((c >> 4) & 7));
    }
    for (int h = 0; h < 16; ++h) t.rowBit[h] = static_cast<unsigned char>(1u << (h & 7));
    return t;
}

#ifdef LED_BYTE_SETS_SSSE3

// Whether the processor runs the functions below, which are compiled for SSSE3 whatever the
// build's target; where it does not, the callers take their byte-by-byte paths.
inline bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// A set's tables in registers, loaded once before a loop.
struct ByteSet {
    __m128i low;
    __m128i high;
    __m128i rowBit;
};

__attribute__((target("ssse3"))) inline ByteSet LoadByteSet(const ByteSetTables& t)
{
    const auto load = [](const std::array<unsigned char, 16>& table) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(table.data()));
    };
    return {load(t.low), load(t.high), load(t.rowBit)};
}

// 0xFF in each byte of x that is in the set, 0 in the others.
__attribute__((target("ssse3"))) inline __m128i InByteSet(__m128i x, const ByteSet& set)
{
    // pshufb gives 0 for an index with its top bit set: `low` answers the bytes below 0x80,
    // `high`, indexed with the top bit flipped, the others.
    const __m128i index = _mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0x8F)));
    const __m128i bits = _mm_or_si128(_mm_shuffle_epi8(set.low, index),
                                      _mm_shuffle_epi8(set.high, _mm_xor_si128(index, _mm_set1_epi8(char(0x80)))));
    const __m128i row = _mm_shuffle_epi8(set.rowBit, _mm_and_si128(_mm_srli_epi16(x, 4), _mm_set1_epi8(0x0F)));
    return _mm_cmpeq_epi8(_mm_and_si128(bits, row), row);
}

// One bit for each byte of x that is in the set, byte 0 in bit 0.
__attribute__((target("ssse3"))) inline unsigned ByteSetMask(__m128i x, const ByteSet& set)
{
    return static_cast<unsigned>(_mm_movemask_epi8(InByteSet(x, set)));
}

// For each 8-bit mask of kept bytes: the pshufb indexes that move the kept bytes to the
// front, in order, and how many there are.
struct PackEntry {
    std::array<unsigned char, 8> index{};
    std::size_t count = 0;
};

inline constexpr std::array<PackEntry, 256> PackTable = [] {
    std::array<PackEntry, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        std::size_t n = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (mask & (1 << bit)) table[mask].index[n++] = static_cast<unsigned char>(bit);
        table[mask].count = n;
    }
    return table;
}();

// Stores the bytes of x whose bits are set in `keep` (16 bits) at dst, in order, and returns
// the end of what it kept. Each half is stored as 8 bytes of which the position advances by
// the number kept: a store never reaches past dst + 16, so a filter that writes no faster
// than it reads needs no more room than its input.
__attribute__((target("ssse3"))) inline char* KeepBytes(__m128i x, unsigned keep, char* dst)
{
    const PackEntry& first = PackTable[keep & 0xFF];
    const PackEntry& second = PackTable[(keep >> 8) & 0xFF];
    __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first.index.data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(x, order));
    dst += first.count;
    order = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(second.index.data())), _mm_set1_epi8(8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(x, order));
    return dst + second.count;
}

#endif

}  // namespace led
