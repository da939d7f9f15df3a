#pragma once

#include <optional>

namespace ledtest {

// The Windows-1252 code page as Qt's own codec has it, independent of the program's table.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) come back from
// Qt as the C1 control of the same number; the program has no character for them and no byte
// for any C1 control, so both count as "none" here.

// The character of a byte, none for an undefined byte.
std::optional<char16_t> Cp1252Char(unsigned char byte);

// The byte of a character, none when the code page has no byte for it.
std::optional<unsigned char> Cp1252Byte(char16_t c);

}  // namespace ledtest
