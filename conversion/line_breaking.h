#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Line breaking of a paragraph of Windows-1252 bytes from the advance of each character,
// as Qt's text layout breaks a line of characters that need no shaping: pure C++, no Qt.

namespace led {

// Qt's text layout cuts a paragraph into items of at most this many characters; a run of
// spaces is measured against the line width at each item's end.
inline constexpr std::size_t LayoutItemLength = 4096;

// One line as BreakLine finds it.
struct LineBreak {
    std::size_t length = 0;    // characters on the line, spaces within it included
    std::size_t trailing = 0;  // spaces after them that hang past the edge
    std::int64_t width = 0;    // width of the characters on the line, 1/64 pixel
};

// One line of the paragraph s[begin, end) from byte `from`, filled the way Qt's text layout
// fills a line `width` wide (1/64 pixel): words (runs up to a space, or between two euro
// signs) are added while the line, the spaces before the word and the word fit; the spaces
// after the last word hang; a run of spaces wider than the whole line ends it. When wrapping
// at word boundaries (anywhere false) and the line's first word alone is too wide, the line is
// filled again character by character. advance[b] is the advance of byte b in 1/64 pixel, for
// all 256 bytes. everyAdvance, when not 0, says that every byte of the paragraph has that
// advance (a fixed-pitch font): the characters that fit a line are then counted, not summed.
LineBreak BreakLine(const unsigned char* s, std::size_t begin, std::size_t end, std::size_t from, std::int64_t width,
                    bool anywhere, const std::int32_t* advance, std::int32_t everyAdvance = 0);

// Breaks the paragraph s[begin, end) (not empty) into lines with BreakLine and appends the
// byte offset where each line starts, `begin` first, to lineStarts.
void BreakParagraph(const unsigned char* s, std::size_t begin, std::size_t end, std::int64_t width, bool anywhere,
                    const std::int32_t* advance, std::vector<std::size_t>& lineStarts, std::int32_t everyAdvance = 0);

}  // namespace led
