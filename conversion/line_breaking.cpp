#include "conversion/line_breaking.h"

#include <algorithm>
#include <array>

namespace led {

namespace {

constexpr unsigned char Space = 0x20;
constexpr unsigned char Euro = 0x80;
constexpr std::size_t ItemLength = LayoutItemLength;

// The bytes at which a word can end: a space, and a euro sign after another.
constexpr std::array<bool, 256> EndsWordAt = [] {
    std::array<bool, 256> ends{};
    ends[Space] = true;
    ends[Euro] = true;
    return ends;
}();

}  // namespace

LineBreak BreakLine(const unsigned char* s, std::size_t begin, std::size_t end, std::size_t from, std::int64_t width,
                    bool anywhere, const std::int32_t* advance, std::int32_t everyAdvance)
{
    struct Run {
        std::int64_t width = 0;
        std::size_t length = 0;
    };
    auto fill = [&](bool breakAnywhere) {
        Run line, word, spaces;
        // Adds the pending spaces and word to the line unless the line holds something and
        // they do not fit; true when the line is full.
        auto full = [&] {
            if (line.length != 0 && line.width + word.width + spaces.width > width) return true;
            line.width += word.width + spaces.width;
            line.length += word.length + spaces.length;
            word = {};
            spaces = {};
            return false;
        };
        std::size_t pos = from;
        if (!breakAnywhere) {
            // Whatever characters from `from` fit the line together are on it, words, spaces
            // and euro signs alike: their widths sum up without a look at each word. The
            // line then goes on word by word from the start of the last word among them,
            // with the words before it on the line and the spaces before it pending.
            std::int64_t fitting = 0;
            std::size_t x = from;
            if (everyAdvance > 0) {
                // As many characters as fit whole, at most to the end.
                x += static_cast<std::size_t>(std::min<std::int64_t>(width / everyAdvance, std::int64_t(end - from)));
                fitting = std::int64_t(x - from) * everyAdvance;
            }
            while (end - x >= 8) {
                const std::int64_t sum = std::int64_t(advance[s[x]]) + advance[s[x + 1]] + advance[s[x + 2]] +
                                         advance[s[x + 3]] + advance[s[x + 4]] + advance[s[x + 5]] + advance[s[x + 6]] +
                                         advance[s[x + 7]];
                if (fitting + sum > width) break;
                fitting += sum;
                x += 8;
            }
            for (; x < end && fitting + advance[s[x]] <= width; ++x) fitting += advance[s[x]];
            const auto startsWord = [&](std::size_t b) {
                return b < end && s[b] != Space && (s[b - 1] == Space || (s[b] == Euro && s[b - 1] == Euro));
            };
            std::size_t b = x;
            std::int64_t after = 0;  // the width of [b, x)
            while (b > from && !startsWord(b)) after += advance[s[--b]];
            if (b > from) {
                std::size_t wordEnd = b;
                while (wordEnd > from && s[wordEnd - 1] == Space) --wordEnd;
                spaces.length = b - wordEnd;
                spaces.width = std::int64_t(spaces.length) * advance[Space];
                line.length = wordEnd - from;
                line.width = fitting - after - spaces.width;
                pos = b;
            }
        }
        while (pos < end) {
            const std::size_t itemEnd = std::min(end, begin + ((pos - begin) / ItemLength + 1) * ItemLength);
            if (s[pos] == Space) {
                while (pos < itemEnd && s[pos] == Space) {
                    spaces.width += advance[Space];
                    ++spaces.length;
                    ++pos;
                }
                if (spaces.width > width) return LineBreak{line.length, spaces.length, line.width};
            } else if (!breakAnywhere) {
                // A whole word at once, across item edges (they do not end a word): its
                // first character, then every one up to a space or the second of two euro
                // signs. One table look-up a character says whether it needs a closer look.
                const unsigned char* const first = s + pos;
                const unsigned char* const stop = s + end;
                std::int64_t w = advance[*first];
                const unsigned char* q = first + 1;
                for (; q < stop; ++q) {
                    const unsigned char c = *q;
                    if (EndsWordAt[c] && (c == Space || q[-1] == Euro)) break;
                    w += advance[c];
                }
                word.width += w;
                word.length += static_cast<std::size_t>(q - first);
                pos = static_cast<std::size_t>(q - s);
                if (full()) return LineBreak{line.length, spaces.length, line.width};
            } else {
                bool atBreak = false;
                do {
                    word.width += advance[s[pos]];
                    ++word.length;
                    ++pos;
                    if (pos >= end || s[pos] == Space || (s[pos] == Euro && s[pos - 1] == Euro)) {
                        atBreak = true;
                        break;
                    }
                    if (breakAnywhere) break;
                } while (pos < itemEnd);
                if ((atBreak || breakAnywhere) && full()) return LineBreak{line.length, spaces.length, line.width};
            }
        }
        full();
        return LineBreak{line.length, spaces.length, line.width};
    };
    LineBreak result = fill(anywhere);
    if (!anywhere && result.width > width) result = fill(true);
    return result;
}

void BreakParagraph(const unsigned char* s, std::size_t begin, std::size_t end, std::int64_t width, bool anywhere,
                    const std::int32_t* advance, std::vector<std::size_t>& lineStarts, std::int32_t everyAdvance)
{
    lineStarts.push_back(begin);
    std::size_t from = begin;
    while (true) {
        const LineBreak line = BreakLine(s, begin, end, from, width, anywhere, advance, everyAdvance);
        from += std::max<std::size_t>(1, line.length + line.trailing);
        if (from >= end) break;
        lineStarts.push_back(from);
    }
}

}  // namespace led
