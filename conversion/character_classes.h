#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace led {

// The classes of characters that cleaning, the encoder, the memo and the text view share.
// Each is written down here once.

// The 72 characters a cleaned text holds: space, the double quote, the digits, A to Z, a to z,
// the euro sign (128), Ä Ö Ü (196 214 220), ß (223) and ä ö ü (228 246 252). Indexed by
// Windows-1252 byte value.
inline constexpr std::array<bool, 256> CleanTextCharacters = [] {
    std::array<bool, 256> set{};
    set[' '] = true;
    set['"'] = true;
    for (int c = '0'; c <= '9'; ++c) set[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) set[c] = true;
    for (int c : {0x80, 0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC}) set[c] = true;
    return set;
}();

// The 73 bytes that survive cleaning: the characters above and CR, which cleaning turns into
// a space. Indexed by byte value.
inline constexpr std::array<bool, 256> AllowedChars = [] {
    std::array<bool, 256> set = CleanTextCharacters;
    set['\r'] = true;
    return set;
}();

inline constexpr bool IsCleanTextCharacter(unsigned char c)
{
    return CleanTextCharacters[c];
}

// Windows-1252 is Latin-1 except for 0x80..0x9F: there it has 27 printable characters (the
// euro sign, quotes, dashes, ...) and leaves five bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// undefined. Unicode of the bytes 0x80..0x9F, 0 for an undefined byte.
// clang-format off
inline constexpr std::array<char16_t, 32> Cp1252Block80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

// The Unicode character of a Windows-1252 byte, 0 for the five undefined bytes.
inline constexpr char16_t Cp1252Character(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? Cp1252Block80[b - 0x80] : char16_t{b};
}

// True for the five bytes Windows-1252 leaves undefined.
inline constexpr bool IsUndefinedCp1252Byte(unsigned char b)
{
    return b != 0 && Cp1252Character(b) == 0;
}

namespace detail {

// The 27 printable characters of 0x80..0x9F in ascending order, for a binary search.
inline constexpr std::array<char16_t, 27> SortedCp1252Block80 = [] {
    std::array<char16_t, 27> sorted{};
    std::size_t n = 0;
    for (char16_t c : Cp1252Block80)
        if (c != 0) sorted[n++] = c;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();

}  // namespace detail

// True for the 27 characters outside Latin-1 that Windows-1252 has a byte for.
inline constexpr bool IsCp1252Block80Character(char16_t c)
{
    return c > 0xFF && std::binary_search(detail::SortedCp1252Block80.begin(), detail::SortedCp1252Block80.end(), c);
}

// The characters at which a line may break, as the memo's and the text view's word wrap
// count them: space, tab, hyphen, CR and LF (the same code in Unicode and in Windows-1252).
inline constexpr bool IsBreakOpportunity(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'-' || c == u'\r' || c == u'\n';
}

}  // namespace led
