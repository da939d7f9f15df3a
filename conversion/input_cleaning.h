#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/character_classes.h"

namespace led {

// Returns the text with every byte outside AllowedChars removed and every CR replaced by
// a space, the remaining bytes in their order. One pass, linear in the length of the text;
// sixteen bytes at a time on a processor with SSSE3.
std::string CleanInputText(std::string_view raw);

// The same filter on the n bytes at `raw`, written to `out` (at most n bytes); returns the
// end of what it wrote. Cleans a text piece by piece as it arrives: the pieces cleaned in
// turn give the cleaned whole.
char* CleanInputBytes(const char* raw, std::size_t n, char* out);

// The same filter one byte at a time, as CleanInputText runs it without SSSE3 and on the
// last bytes of a text.
std::string CleanInputTextByteByByte(std::string_view raw);

}  // namespace led
