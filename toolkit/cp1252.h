#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

namespace led {

// The window works in Unicode, the conversion in Windows-1252 bytes; these two functions
// are the only place where one becomes the other.

// Returns the text as Windows-1252 bytes: NFC-normalised first, each character mapped to
// its byte, characters without one (U+0080..U+009F, lone surrogates, emoji, ...) dropped.
// Every line break ("\r\n", "\n", "\r", U+2028, U+2029) becomes the pair CR LF.
// U+00A0 stays byte 160.
std::string ToWindows1252(QStringView text);

// Writes what it keeps of the n bytes at `in` to `out`, at most n bytes, and returns the end
// of what it wrote.
using ByteFilter = char* (*)(const char* in, std::size_t n, char* out);

// ToWindows1252(text) passed through `filter` a piece at a time as it is encoded, without
// the whole unfiltered text in memory at once; `any` tells whether the text had any bytes
// before the filter.
std::string ToWindows1252(QStringView text, ByteFilter filter, bool& any);

// Returns the bytes as Unicode for display: each byte as its character, every line break
// (CR LF, lone CR, lone LF) as "\n"; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) are dropped.
QString FromWindows1252(std::string_view bytes);

}  // namespace led
