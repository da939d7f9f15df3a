#include "conversion/input_cleaning.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define LED_CLEAN_SSSE3 1
#endif

namespace led {

namespace {

// What each byte becomes in the cleaned text: itself, a space for CR, 0 when it is dropped
// (no byte that is kept becomes 0).
constexpr std::array<unsigned char, 256> Kept = [] {
    std::array<unsigned char, 256> out{};
    for (int c = 0; c < 256; ++c)
        if (AllowedChars[c]) out[c] = static_cast<unsigned char>(c == '\r' ? ' ' : c);
    return out;
}();

// Branch-free filter: always write, advance only when the byte is kept. Returns the end of
// what it wrote.
char* CleanBytes(const unsigned char* s, std::size_t n, char* dst)
{
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char k = Kept[s[i]];
        *dst = static_cast<char>(k);
        dst += k != 0;
    }
    return dst;
}

#ifdef LED_CLEAN_SSSE3

// AllowedChars as nibble tables for pshufb: entry l of `low` has bit h set when byte 16h + l
// is allowed (h 0..7), entry l of `high` the same for h 8..15 (bit h - 8); `rowBit` holds
// the bit of each high nibble.
struct NibbleTables {
    alignas(16) std::array<unsigned char, 16> low{};
    alignas(16) std::array<unsigned char, 16> high{};
    alignas(16) std::array<unsigned char, 16> rowBit{};
};

constexpr NibbleTables Nibbles = [] {
    NibbleTables t{};
    for (int c = 0; c < 256; ++c) {
        if (!AllowedChars[c]) continue;
        (c < 0x80 ? t.low : t.high)[c & 15] |= static_cast<unsigned char>(1u << ((c >> 4) & 7));
    }
    for (int h = 0; h < 16; ++h) t.rowBit[h] = static_cast<unsigned char>(1u << (h & 7));
    return t;
}();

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

__attribute__((target("ssse3"))) __m128i Load(const std::array<unsigned char, 16>& table)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// Sixteen bytes at a time: a byte is kept when the nibble tables say so, CR becomes a space,
// and each half's kept bytes are moved to its front with pshufb and stored as 8 bytes, of
// which the write position advances by the number kept. A store never reaches past the
// bytes read so far, so the output needs no more room than the input. Cleans the first
// n - n mod 16 bytes and returns the end of what it wrote.
__attribute__((target("ssse3"))) char* CleanBlocks(const unsigned char* s, std::size_t n, char* dst)
{
    const __m128i low = Load(Nibbles.low), high = Load(Nibbles.high), rowBit = Load(Nibbles.rowBit);
    const __m128i lowNibbleAndTop = _mm_set1_epi8(static_cast<char>(0x8F));
    const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i crToSpace = _mm_set1_epi8('\r' ^ ' ');
    const __m128i eight = _mm_set1_epi8(8);
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // pshufb gives 0 for an index with its top bit set: `low` answers the bytes below 0x80,
        // `high`, indexed with the top bit flipped, the others.
        const __m128i index = _mm_and_si128(x, lowNibbleAndTop);
        const __m128i bits =
            _mm_or_si128(_mm_shuffle_epi8(low, index), _mm_shuffle_epi8(high, _mm_xor_si128(index, top)));
        const __m128i row = _mm_shuffle_epi8(rowBit, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
        const __m128i keep = _mm_cmpeq_epi8(_mm_and_si128(bits, row), row);
        x = _mm_xor_si128(x, _mm_and_si128(_mm_cmpeq_epi8(x, cr), crToSpace));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(keep));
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

char* CleanInputBytes(const char* raw, std::size_t n, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(raw);
    std::size_t done = 0;
#ifdef LED_CLEAN_SSSE3
    if (HasSsse3()) {
        out = CleanBlocks(s, n, out);
        done = n - n % 16;
    }
#endif
    return CleanBytes(s + done, n - done, out);
}

std::string CleanInputText(std::string_view raw)
{
    std::string out(raw.size(), '\0');
    char* const end = CleanInputBytes(raw.data(), raw.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::string CleanInputTextByteByByte(std::string_view raw)
{
    std::string out(raw.size(), '\0');
    char* const end = CleanBytes(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

}  // namespace led
