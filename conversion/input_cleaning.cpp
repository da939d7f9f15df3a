#include "conversion/input_cleaning.h"

#include <array>
#include <cstdint>

#include "conversion/byte_sets.h"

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

#ifdef LED_BYTE_SETS_SSSE3

constexpr ByteSetTables AllowedBytes = MakeByteSetTables([](unsigned char c) { return AllowedChars[c]; });

// Sixteen bytes at a time: a byte is kept when it is allowed, CR becomes a space. Cleans the
// first n - n mod 16 bytes and returns the end of what it wrote, which never runs ahead of
// what it read.
__attribute__((target("ssse3"))) char* CleanBlocks(const unsigned char* s, std::size_t n, char* dst)
{
    const ByteSet allowed = LoadByteSet(AllowedBytes);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i crToSpace = _mm_set1_epi8('\r' ^ ' ');
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned keep = ByteSetMask(x, allowed);
        x = _mm_xor_si128(x, _mm_and_si128(_mm_cmpeq_epi8(x, cr), crToSpace));
        dst = KeepBytes(x, keep, dst);
    }
    return dst;
}

#endif

}  // namespace

char* CleanInputBytes(const char* raw, std::size_t n, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(raw);
    std::size_t done = 0;
#ifdef LED_BYTE_SETS_SSSE3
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
