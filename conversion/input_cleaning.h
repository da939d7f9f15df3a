#pragma once

#include <array>
#include <string>
#include <string_view>

namespace led {

// The 73 Windows-1252 byte values that survive cleaning: CR, space, the double quote,
// the digits, A to Z, a to z, the euro sign (128), Ä Ö Ü (196 214 220), ß (223) and
// ä ö ü (228 246 252). Indexed by byte value.
extern const std::array<bool, 256> AllowedChars;

// True when the byte passes the cleaning filter.
inline bool IsAllowedChar(unsigned char c) { return AllowedChars[c]; }

// Returns the text with every byte outside AllowedChars removed and every CR replaced by
// a space, the remaining bytes in their order. One pass, linear in the length of the text.
std::string CleanInputText(std::string_view raw);

}  // namespace led
