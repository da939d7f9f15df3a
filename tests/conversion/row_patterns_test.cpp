#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/glyph_table.h"
#include "conversion/row_patterns.h"

namespace {

using namespace std::string_literals;

// The rows that the given characters, all with a glyph, render to side by side.
led::RowPatterns RowsOf(std::string_view cells)
{
    led::RowPatterns rows;
    for (const char ch : cells) {
        const led::Glyph* g = led::GlyphFor(static_cast<unsigned char>(ch));
        EXPECT_NE(g, nullptr) << "no glyph for byte " << int(static_cast<unsigned char>(ch));
        // The check above is an EXPECT because GoogleTest's ASSERT macros return without a value,
        // which a function with a result can't do. The null pointer therefore has to be skipped by
        // hand.
        if (g == nullptr) continue;
        for (std::size_t r = 0; r < led::GlyphRows; ++r) rows[r] += g->rows[r];
    }
    return rows;
}

// The trailing space is the last character and gets no cell, so the result is two cells, 12
// columns. Each literal pair below is one row, with the cell of 'H' on the left and that of 'i' on
// the right.
TEST(BuildRowPatterns, WorkedExampleHiSpace)
{
    // clang-format off
    const led::RowPatterns expected = {
        "100010" "001000",
        "100010" "000000",
        "100010" "011000",
        "111110" "001000",
        "100010" "001000",
        "100010" "001000",
        "100010" "011100",
    };
    // clang-format on
    EXPECT_EQ(led::BuildRowPatterns("Hi "), expected);
}

// The width is written out beside the cells, so that it doesn't depend on RowsOf. It is six times
// the number of rendered characters: "AB " renders "AB" and is 12 columns wide.
struct RenderCase {
    const char* name;
    // A std::string keeps its length, so a text can hold NUL bytes. The case with embedded NULs
    // needs the s suffix for that, as a plain literal would end at the first one.
    std::string text;
    std::string renderedCells;  // the characters expected to become cells, in order
    std::size_t width;          // expected length of every row
};

// clang-format off
const std::vector<RenderCase> renderCases = {
    {"EmptyText", "", "", 0},
    {"OneCharacter", "A", "", 0},
    {"OneSpace", " ", "", 0},
    {"TwoCharactersRenderOnlyTheFirst", "AB", "A", 6},
    {"TwoCharactersAndSpace", "AB ", "AB", 12},
    {"SeventeenCellsPlusOneFillTheGrid", "ABCDEFGHIJKLMNOPQ" "R", "ABCDEFGHIJKLMNOPQ", 102},
    {"EighteenCellsPlusOne", "ABCDEFGHIJKLMNOPQR" " ", "ABCDEFGHIJKLMNOPQR", 108},
    {"SmallXYZAddNothing", "xyz ", "", 0},
    {"SmallUToZAddNothing", "uvwxyz ", "", 0},
    {"UmlautsAndSharpSAddNothing", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF ", "", 0},
    {"CharactersWithoutGlyphInTheMiddleSkipped", "A\xE4x\rB\nC\xDF ", "ABC", 18},
    {"LeadingSpacesAreDarkCells", "  A ", "  A", 18},
    {"LastCharacterWithGlyphNotRendered", "abc", "ab", 12},
    {"LastCharacterUmlautNotRendered", "ab\xFC", "ab", 12},
    {"EuroSignAndDoubleQuote", "\"5 \x80\" ", "\"5 \x80\"", 30},
    {"PunctuationHasGlyphs", "!?.,-#~|", "!?.,-#~", 42},
    {"EmbeddedNulSkipped", "A\0B\0 "s, "AB", 12},
};
// clang-format on

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderCases : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderCases, PureFormGivesTheCellsOfAllButTheLastCharacter)
{
    const RenderCase& c = GetParam();
    const led::RowPatterns rows = led::BuildRowPatterns(c.text);
    // Checks each row by itself, so a failure names the row whose length is off before the whole
    // arrays are compared.
    for (std::size_t r = 0; r < led::GlyphRows; ++r) EXPECT_EQ(rows[r].size(), c.width) << "row " << r + 1;
    EXPECT_EQ(rows, RowsOf(c.renderedCells));
}

TEST_P(RenderCases, StateFormCopiesTheTextAndReplacesTheRows)
{
    const RenderCase& c = GetParam();
    std::string matrixSource = "old text";
    led::RowPatterns rowPattern;
    // Both outputs start with old content, so that adding to them instead of replacing them would
    // show. For the empty text each row has to end up empty and not as "101010".
    rowPattern.fill("101010");
    led::BuildRowPatterns(c.text, matrixSource, rowPattern);
    EXPECT_EQ(matrixSource, c.text);
    EXPECT_EQ(rowPattern, RowsOf(c.renderedCells));
}

INSTANTIATE_TEST_SUITE_P(Texts, RenderCases, testing::ValuesIn(renderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// Two texts run one after the other into the same variables. Going from eight cells to two would
// leave 36 stale columns in each row if the second run only overwrote the start.
struct RerunCase {
    const char* name;
    std::string first;
    std::string second;
};

const std::vector<RerunCase> rerunCases = {
    {"SameTextTwice", "Hallo Welt ", "Hallo Welt "},
    {"LongerThenShorter", "ABCDEFGH ", "AB "},
    {"ShorterThenLonger", "AB ", "ABCDEFGH "},
    {"TextThenEmpty", "Hallo ", ""},
    {"EmptyThenText", "", "Hallo "},
};

void PrintTo(const RerunCase& c, std::ostream* os)
{
    *os << c.name;
}

class Rerun : public testing::TestWithParam<RerunCase> {};

TEST_P(Rerun, SecondRunReplacesTheFirstRunsState)
{
    const RerunCase& c = GetParam();
    std::string matrixSource;
    led::RowPatterns rowPattern;
    led::BuildRowPatterns(c.first, matrixSource, rowPattern);
    led::BuildRowPatterns(c.second, matrixSource, rowPattern);
    EXPECT_EQ(matrixSource, c.second);
    // The returning form starts without any earlier state, so it serves as the reference for what
    // the second run has to leave behind.
    EXPECT_EQ(rowPattern, led::BuildRowPatterns(c.second));
}

INSTANTIATE_TEST_SUITE_P(Generator, Rerun, testing::ValuesIn(rerunCases),
                         [](const testing::TestParamInfo<RerunCase>& info) { return info.param.name; });

TEST(BuildRowPatterns, StateFormAcceptsItsOwnSourceAsInput)
{
    std::string matrixSource = "Hi ";
    led::RowPatterns rowPattern;
    // The same string is input and output here. Emptying the output before reading the input would
    // lose the text and leave the rows empty.
    led::BuildRowPatterns(matrixSource, matrixSource, rowPattern);
    EXPECT_EQ(matrixSource, "Hi ");
    EXPECT_EQ(rowPattern, led::BuildRowPatterns("Hi "));
}

// Texts long enough for the rows to be rendered side by side on several threads, and those
// just too short for it: each row is still its own, cell by cell, in both forms and when
// a long text follows another in the rows' kept storage.
class ParallelRendering : public testing::TestWithParam<std::size_t> {};

std::string LongText(std::size_t length, std::string_view pattern)
{
    std::string text;
    while (text.size() < length) text += pattern;
    text.resize(length);
    return text;
}

// The characters of the text that render, in order: all but the last, those with a glyph.
std::string RenderedCells(std::string_view text)
{
    std::string cells;
    for (std::size_t pos = 0; pos + 1 < text.size(); ++pos)
        if (led::GlyphFor(static_cast<unsigned char>(text[pos])) != nullptr) cells.push_back(text[pos]);
    return cells;
}

TEST_P(ParallelRendering, EveryRowIsItsOwn)
{
    const std::string text = LongText(GetParam(), "Hallo Welt \xC4\xDC xyz 0123456789 \"Z\" \x80!");
    const std::string other = LongText(GetParam() + 7, "ABC \xD6 - 42 ");
    const led::RowPatterns expected = RowsOf(RenderedCells(text));
    EXPECT_TRUE(led::BuildRowPatterns(text) == expected);
    std::string matrixSource;
    led::RowPatterns rowPattern;
    led::BuildRowPatterns(other, matrixSource, rowPattern);
    EXPECT_TRUE(rowPattern == RowsOf(RenderedCells(other)));
    led::BuildRowPatterns(text, matrixSource, rowPattern);
    EXPECT_EQ(matrixSource, text);
    for (std::size_t r = 0; r < led::GlyphRows; ++r) EXPECT_TRUE(rowPattern[r] == expected[r]) << "row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(Lengths, ParallelRendering,
                         testing::Values(led::ParallelRenderFrom, led::ParallelRenderFrom + 1,
                                         3 * led::ParallelRenderFrom + 5),
                         [](const testing::TestParamInfo<std::size_t>& info) { return std::to_string(info.param); });

// Every byte at every offset of what the generator counts together, amid letters and
// characters without a glyph: the rows are as wide as its cells and the others take.
TEST(BuildRowPatterns, EveryByteAtEveryOffsetTakesItsColumns)
{
    for (int b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text = LongText(41,
                                        "ab\x01"
                                        "cd!e\x7F");
            text[at] = static_cast<char>(b);
            const std::size_t width = led::BuildRowPatterns(text)[0].size();
            ASSERT_EQ(width, RenderedCells(text).size() * led::GlyphWidth) << "byte " << b << " at " << at;
        }
    }
}

// Random texts: every row has the same length, a multiple of the cell width, only '0' and
// '1', and cell k of every row is the row of the k-th character with a glyph.
struct RandomProfile {
    const char* name;
    std::string alphabet;  // empty: any byte
    // The longest length that can be drawn, itself included.
    std::size_t maxLength;
    // std::mt19937 gives the same sequence for the same seed on every platform, so a failing case
    // number can be run again.
    std::uint32_t seed;
};

const std::vector<RandomProfile> randomProfiles = {
    {"AnyByteShort", "", 30, 11},
    {"AnyByteLong", "", 2000, 12},
    {"CleanedGerman", "Hallo Welt \xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80 0123456789 \"zitat\" xyz", 300, 13},
    // Rows of tens of thousands of columns: many times the generator's write buffer.
    {"CleanedGermanLong", "Hallo Welt \xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80 0123456789 \"zitat\" xyz", 10000, 14},
};

void PrintTo(const RandomProfile& p, std::ostream* os)
{
    *os << p.name;
}

class RandomTexts : public testing::TestWithParam<RandomProfile> {};

TEST_P(RandomTexts, RowsAreTheGlyphRowsOfTheRenderedCharacters)
{
    const RandomProfile& p = GetParam();
    std::mt19937 rng(p.seed);
    for (int n = 0; n < 100; ++n) {
        std::string text;
        // The + 1 makes both ends possible: a maxLength of 30 gives lengths from 0 to 30, so empty
        // texts can occur too.
        const std::size_t length = rng() % (p.maxLength + 1);
        for (std::size_t k = 0; k < length; ++k)
            text.push_back(p.alphabet.empty() ? static_cast<char>(rng() % 256) : p.alphabet[rng() % p.alphabet.size()]);
        SCOPED_TRACE("case " + std::to_string(n));
        const led::RowPatterns rows = led::BuildRowPatterns(text);

        // The first row sets the width that the others are held to. The number of cells then
        // confirms it at the end.
        const std::size_t width = rows[0].size();
        EXPECT_EQ(width % led::GlyphWidth, 0u);
        for (const std::string& row : rows) {
            EXPECT_EQ(row.size(), width);
            EXPECT_EQ(row.find_first_not_of("01"), std::string::npos);
        }

        std::size_t cell = 0;
        // Leaves out the last character. Written as pos + 1 < size because size() - 1 would wrap
        // to a huge number for an empty text.
        for (std::size_t pos = 0; pos + 1 < text.size(); ++pos) {
            const led::Glyph* g = led::GlyphFor(static_cast<unsigned char>(text[pos]));
            // A character without a glyph uses up a position but no cell. In "A\xE4" "B " the B is
            // at position 2 but in cell 1, columns 6 to 11 counted from 0.
            if (g == nullptr) continue;
            // The ASSERT stops at the first difference. A row that is too short fails on an empty
            // or partial piece, before substr is given a start beyond the end, which would throw.
            for (std::size_t r = 0; r < led::GlyphRows; ++r)
                ASSERT_EQ(rows[r].substr(cell * led::GlyphWidth, led::GlyphWidth), g->rows[r])
                    << "cell " << cell << " row " << r + 1 << " from position " << pos + 1;
            ++cell;
        }
        // The loop only looks at the cells it expects, so this is what rules out extra columns
        // after the last one.
        EXPECT_EQ(width, cell * led::GlyphWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Generator, RandomTexts, testing::ValuesIn(randomProfiles),
                         [](const testing::TestParamInfo<RandomProfile>& info) { return info.param.name; });

}  // namespace
