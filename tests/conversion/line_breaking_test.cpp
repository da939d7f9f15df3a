/*
 * Checks where BreakLine and BreakParagraph end lines, using made-up tables of character widths
 * instead of a real font. Hand-written paragraphs pin down single rules, and random ones are
 * compared with ReferenceLineStarts, a slower breaker written out in this test. Widths are in 1/64
 * pixel, and a paragraph's result is the list of offsets at which its lines start. A line's length
 * leaves out the spaces hanging after it, so the next line starts at length plus trailing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "conversion/line_breaking.h"

namespace {

using namespace std::string_literals;

// Every character 10 pixels wide, in 1/64 pixel.
constexpr std::int32_t Px = 64;
// Indexed by byte value, which is why the tests read their texts as unsigned char: the euro sign,
// 0x80, would be a negative index where char is signed.
const std::array<std::int32_t, 256> TenPixels = [] {
    std::array<std::int32_t, 256> a{};
    a.fill(10 * Px);
    return a;
}();

struct BreakCase {
    const char* name;
    std::string paragraph;  // Windows-1252 bytes
    int widthPx;
    bool anywhere;
    std::vector<std::size_t> lineStarts;
};

void PrintTo(const BreakCase& c, std::ostream* os)
{
    *os << c.name;
}

// In "aa bb cc dd" at 80 pixels, the first eight characters fill the line exactly, the space after
// them hangs past the edge, and "dd" starts the second line at offset 9.
const BreakCase BreakCases[] = {
    {"fits on one line", "ab cd", 100, false, {0}},
    {"exactly as wide as the line", "abcde", 50, false, {0}},
    {"breaks after the space before a word that does not fit", "aaa bbb", 50, false, {0, 4}},
    {"several words on a line", "aa bb cc dd", 80, false, {0, 9}},
    {"spaces after the last word hang past the edge", "aaaa    ", 40, false, {0}},
    {"a run of spaces wider than the line ends it", "a          b", 50, false, {0, 11}},
    {"a word too long for a line is broken anywhere", "aaaaaaa", 30, false, {0, 3, 6}},
    {"the word after a long word starts a line", "aaaaa bb", 30, false, {0, 3, 6}},
    {"wrapping anywhere breaks inside a word", "ab cd", 40, true, {0, 4}},
    {"wrapping anywhere, a line of one character each", "abc", 10, true, {0, 1, 2}},
    {"a line breaks between two euro signs", "\x80\x80\x80", 20, false, {0, 2}},
    {"no break between a letter and a euro sign", "a\x80\x80 b", 20, false, {0, 2, 4}},
    {"a line narrower than one character holds one", "ab", 5, false, {0, 1}},
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, LineStarts)
{
    const BreakCase& c = GetParam();
    const auto* s = reinterpret_cast<const unsigned char*>(c.paragraph.data());
    std::vector<std::size_t> starts;
    led::BreakParagraph(s, 0, c.paragraph.size(), std::int64_t(c.widthPx) * Px, c.anywhere, TenPixels.data(), starts);
    EXPECT_EQ(starts, c.lineStarts);
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, LineBreaking, testing::ValuesIn(BreakCases),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so the spaces and commas are replaced; two names must still
                             // differ afterwards.
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// "ab" takes 20 of the 30 pixels. The two spaces would make it 40, so they hang: they count in
// trailing but not in width.
TEST(BreakLine, CountsTheLineAndItsHangingSpaces)
{
    const std::string text = "ab  cd";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const led::LineBreak line = led::BreakLine(s, 0, text.size(), 0, 30 * Px, false, TenPixels.data());
    EXPECT_EQ(line.length, 2u);
    EXPECT_EQ(line.trailing, 2u);
    EXPECT_EQ(line.width, 20 * Px);
}

TEST(BreakLine, SpacesAcrossAnItemsEndCountWhole)
{
    // Qt's layout cuts the paragraph into items of LayoutItemLength characters; a run of
    // spaces that crosses from one into the next still counts with all its spaces.
    const std::string text = std::string(led::LayoutItemLength - 2, 'a') + std::string(4, ' ') + "b";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::int64_t fits = std::int64_t(text.size()) * 10 * Px;
    std::vector<std::size_t> starts;
    led::BreakParagraph(s, 0, text.size(), fits, false, TenPixels.data(), starts);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0}));
    starts.clear();
    // One pixel less and "b" moves to the next line. Had the spaces on either side of the item's
    // edge gone uncounted, it would still fit here.
    led::BreakParagraph(s, 0, text.size(), fits - Px, false, TenPixels.data(), starts);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, text.size() - 1}));
}

// The line breaking character by character, as a plain reference: a word grows one
// character at a time until a space or the second of two euro signs, and the line takes it
// if it still fits; a run of spaces is measured at each item's end.
std::vector<std::size_t> ReferenceLineStarts(const std::string& text, std::int64_t width, bool anywhere,
                                             const std::int32_t* advance)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t end = text.size();
    struct Run {
        std::int64_t width = 0;
        std::size_t length = 0;
    };
    const auto breakLine = [&](std::size_t from) {
        const auto fill = [&](bool byCharacter) {
            // The line holds what is already accepted; spaces and word hold what was read after
            // it, the spaces coming before the word.
            Run line, word, spaces;
            const auto full = [&] {
                // An empty line takes its first word however wide it is, so each line gets on.
                // When the word does not fit, the spaces are left as they are and returned as the
                // line's trailing ones, while the word is read again for the next line.
                if (line.length != 0 && line.width + word.width + spaces.width > width) return true;
                line.width += word.width + spaces.width;
                line.length += word.length + spaces.length;
                word = {};
                spaces = {};
                return false;
            };
            for (std::size_t pos = from; pos < end;) {
                const std::size_t itemEnd = std::min(end, (pos / led::LayoutItemLength + 1) * led::LayoutItemLength);
                if (s[pos] == ' ') {
                    for (; pos < itemEnd && s[pos] == ' '; ++pos) {
                        spaces.width += advance[' '];
                        ++spaces.length;
                    }
                    // The run is measured against the whole line width, not the room left, and
                    // only once it ends or reaches the item's edge. In "a", ten spaces and "b" at
                    // 50 pixels, all ten are counted before the line ends, so the next starts at
                    // 11.
                    if (spaces.width > width) return led::LineBreak{line.length, spaces.length, line.width};
                    continue;
                }
                word.width += advance[s[pos]];
                ++word.length;
                ++pos;
                // The end is tested first so that s[pos] is not read past the text. An item's edge
                // is no break: a word runs on across it.
                const bool atBreak = pos >= end || s[pos] == ' ' || (s[pos] == 0x80 && s[pos - 1] == 0x80);
                if ((atBreak || byCharacter) && full()) return led::LineBreak{line.length, spaces.length, line.width};
            }
            // Spaces at the end of the text join the line if they fit and otherwise stay trailing;
            // the next start is the same either way.
            full();
            return led::LineBreak{line.length, spaces.length, line.width};
        };
        led::LineBreak result = fill(anywhere);
        // Only a first word, with any spaces before it, can make the line too wide. The line is
        // then filled again by character: seven letters of 10 pixels at a width of 30 give lines
        // at 0, 3 and 6.
        if (!anywhere && result.width > width) result = fill(true);
        return result;
    };
    std::vector<std::size_t> starts{0};
    for (std::size_t from = 0;;) {
        const led::LineBreak line = breakLine(from);
        from += std::max<std::size_t>(1, line.length + line.trailing);
        // A line that reaches the end adds no start, so no empty line follows it; an empty text
        // keeps its single start, 0.
        if (from >= end) break;
        starts.push_back(from);
    }
    return starts;
}

TEST(BreakParagraph, BreaksAsCharacterByCharacter)
{
    // Random paragraphs of letters of several widths, characters without width, euro
    // signs, runs of spaces (some wider than a line) and words longer than a line, across
    // the edges of Qt's items, in lines from narrower than a character to wide.
    std::array<std::int32_t, 256> advance{};
    // A 'd' has no width and a 'w' has 12 pixels, so even the shortest inserted run of 'w', 20 of
    // them, outgrows a 90-pixel line.
    for (int b = 0; b < 256; ++b) advance[b] = (b % 5) * 3 * Px;  // 0, 3, 6, 9 and 12 pixels
    advance[' '] = 4 * Px;
    advance[0x80] = 10 * Px;
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t length = 1 + random() % (round % 10 == 0 ? 3 * led::LayoutItemLength : 400);
        while (text.size() < length) {
            const unsigned pick = random() % 100;
            if (pick < 15) {
                text.append(1 + random() % (pick < 2 ? 120 : 3), ' ');
            } else if (pick < 22) {
                text.append(1 + random() % 3, '\x80');
            } else if (pick < 24) {
                text.append(20 + random() % 200, 'w');
            } else {
                text.push_back(static_cast<char>('a' + random() % 26));
            }
        }
        // The last run may overshoot the chosen length and is cut here.
        text.resize(length);
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        for (const int widthPx : {2, 25, 90, 600}) {
            for (const bool anywhere : {false, true}) {
                std::vector<std::size_t> starts;
                led::BreakParagraph(s, 0, text.size(), std::int64_t(widthPx) * Px, anywhere, advance.data(), starts);
                ASSERT_EQ(starts, ReferenceLineStarts(text, std::int64_t(widthPx) * Px, anywhere, advance.data()))
                    << "round " << round << ", " << widthPx << " px" << (anywhere ? ", anywhere" : "");
            }
        }
    }
}

TEST(BreakParagraph, FixedPitchBreaksAsCharacterByCharacter)
{
    // Every character of a fixed-pitch font as wide as the others: told so, the breaking
    // counts the characters that fit rather than summing them, and finds the same lines,
    // at line widths that hold a whole number of characters and those that do not.
    for (const std::int32_t pitch : {10 * Px, 9 * Px + 37}) {
        std::array<std::int32_t, 256> advance{};
        advance.fill(pitch);
        // Seeded anew for each pitch, so both pitches are tried on the same texts.
        std::mt19937 random(27);
        for (int round = 0; round < 200; ++round) {
            std::string text;
            const std::size_t length = 1 + random() % (round % 10 == 0 ? 3 * led::LayoutItemLength : 400);
            while (text.size() < length) {
                const unsigned pick = random() % 100;
                if (pick < 15)
                    text.append(1 + random() % (pick < 2 ? 120 : 3), ' ');
                else if (pick < 22)
                    text.append(1 + random() % 3, '\x80');
                else if (pick < 24)
                    text.append(20 + random() % 200, 'w');
                else
                    text.push_back(static_cast<char>('a' + random() % 26));
            }
            text.resize(length);
            const auto* s = reinterpret_cast<const unsigned char*>(text.data());
            // Too narrow for one character, exactly one, nine with 1/64 pixel to spare, 600
            // pixels, and exactly sixty. At a whole multiple the last character ends on the edge
            // and must still fit; 600 pixels hold 60 characters of the first pitch and 62 of the
            // second, with room left over.
            for (const std::int64_t width : {std::int64_t(2 * Px), std::int64_t(pitch), std::int64_t(pitch) * 9 + 1,
                                             std::int64_t(600 * Px), std::int64_t(pitch) * 60}) {
                std::vector<std::size_t> starts;
                led::BreakParagraph(s, 0, text.size(), width, false, advance.data(), starts, pitch);
                ASSERT_EQ(starts, ReferenceLineStarts(text, width, false, advance.data()))
                    << "round " << round << ", pitch " << pitch << ", width " << width;
            }
        }
    }
}

}  // namespace
