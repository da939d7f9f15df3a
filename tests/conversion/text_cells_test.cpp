/*
 * Checks how text and lamp columns map onto each other: which characters of a Windows-1252 text
 * get a cell, and which cells have a dot column within a range of columns. The first is compared
 * with a table of texts, with the row patterns built from the same text, and with glyph lookups
 * over all 256 byte values. The second runs on ranges placed on either side of a cell's edges.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "conversion/glyph_table.h"
#include "conversion/row_patterns.h"
#include "conversion/text_cells.h"

namespace {

using namespace std::string_literals;

struct CellsCase {
    const char* name;
    std::string text;   // Windows-1252 bytes
    std::string cells;  // the characters that have a cell
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CellsCase.
void PrintTo(const CellsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The last character goes first, then whatever has no glyph: "AB\xFC" loses only its ü and keeps
// both letters. One literal is split after \xDF because the B behind it would be read as another
// hex digit.
const CellsCase CellsCases[] = {
    {"empty", "", ""},
    {"one character: never rendered", "A", ""},
    {"the last is left out", "AB", "A"},
    {"worked example", "Hi ", "Hi"},
    {"glyphless letters and umlauts add no cell",
     "Auvwxyz\xFC\xDF"
     "B!",
     "AB"},
    {"spaces and the double quote have cells", "\" a \"x", "\" a \""},
    {"euro sign and digits", "5 \x80 9.", "5 \x80 9"},
    {"a glyphless last character", "AB\xFC", "AB"},
    {"CR LF has no cell", "A\r\nB ", "AB"},
    {"blocks of glyphless characters", std::string(20, '\xFC') + "AB" + std::string(40, '\xDF') + "CD", "ABC"},
    {"a block of glyphs", std::string(32, 'X') + "\xFC" + std::string(33, 'Y'),
     std::string(32, 'X') + std::string(32, 'Y')},
};

class TextCellsTable : public testing::TestWithParam<CellsCase> {};

TEST_P(TextCellsTable, GivesTheCharactersWithACell)
{
    EXPECT_EQ(led::TextCells(GetParam().text), GetParam().cells);
}

// The generator renders by the same rule: cell k holds the glyph of character k, and the rows
// are six columns a cell long.
TEST_P(TextCellsTable, AreTheCellsTheGeneratorRenders)
{
    const std::string cells = led::TextCells(GetParam().text);
    const led::RowPatterns rows = led::BuildRowPatterns(GetParam().text);
    for (std::size_t r = 0; r < led::GlyphRows; ++r) {
        // Must stop the test on a mismatch: substr below throws if its start lies past the end.
        ASSERT_EQ(rows[r].size(), cells.size() * led::GlyphWidth);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const led::Glyph* g = led::GlyphFor(static_cast<unsigned char>(cells[k]));
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(rows[r].substr(k * led::GlyphWidth, led::GlyphWidth), g->rows[r]) << "cell " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextCells, TextCellsTable, testing::ValuesIn(CellsCases), [](const auto& info) {
    std::string name;
    // GoogleTest allows only letters, digits and underscores here, and names must stay unique
    // after the replacement.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Every byte at every offset of what is looked at together, in texts with a glyphless
// character every few bytes, of every length up to a few blocks: the cells are the
// characters with a glyph, in order.
TEST(TextCells, EveryByteAtEveryOffset)
{
    for (int b = 0; b < 256; ++b) {
        for (std::size_t length = 1; length <= 50; ++length) {
            for (std::size_t at = 0; at < length; at += (length > 20 ? 3 : 1)) {
                std::string text;
                // With length 5 and at 0 the text is b, 'B', 'C', '\xFC', 'E'.
                for (std::size_t i = 0; i < length; ++i)
                    text.push_back(i == at      ? static_cast<char>(b)
                                   : i % 7 == 3 ? '\xFC'
                                                : static_cast<char>('A' + i % 26));
                std::string expected;
                // Written as i + 1 < length to leave out the last character, which gets no cell.
                for (std::size_t i = 0; i + 1 < length; ++i)
                    if (led::GlyphFor(static_cast<unsigned char>(text[i])) != nullptr) expected.push_back(text[i]);
                ASSERT_EQ(led::TextCells(text), expected) << "byte " << b << " at " << at << " of " << length;
            }
        }
    }
}

struct RangeCase {
    const char* name;
    // Columns count from 0 and last is inclusive, so first 10 with last 9 is an empty range.
    std::size_t first, last, count;
    std::size_t begin, end;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Cell k has its dots in columns 6k to 6k + 4 and its gap in 6k + 5. Columns 5 to 106 therefore
// start at cell 1, as column 5 is cell 0's gap, and end before cell 18, as 106 lies in cell 17.
const RangeCase RangeCases[] = {
    {"the first view of 102 columns", 0, 101, 20, 0, 17},
    {"the 17th cell's first dot column is column 96", 0, 96, 20, 0, 17},
    {"column 95 is the 16th cell's gap", 0, 95, 20, 0, 16},
    {"one column on: the first cell still in view", 1, 102, 20, 0, 18},
    {"the first cell's last dot column", 4, 105, 20, 0, 18},
    {"only the first cell's gap: not in view", 5, 106, 20, 1, 18},
    {"a whole cell on", 6, 107, 20, 1, 18},
    {"clipped to the cells there are", 0, 101, 3, 0, 3},
    {"past the last cell", 30, 131, 3, 3, 3},
    {"no cells", 0, 101, 0, 0, 0},
    {"an empty range of columns", 10, 9, 20, 0, 0},
    {"one gap column alone", 11, 11, 20, 2, 2},
    {"one dot column alone", 12, 12, 20, 2, 3},
};

class CellsWithDotsInTable : public testing::TestWithParam<RangeCase> {};

TEST_P(CellsWithDotsInTable, GivesTheCellsWithADotColumnInRange)
{
    const RangeCase& c = GetParam();
    const led::CellRange range = led::CellsWithDotsIn(c.first, c.last, c.count);
    EXPECT_EQ(range.end - range.begin, c.end - c.begin);
    // An empty range may be reported at any position, so only its width is compared.
    if (c.end > c.begin) {
        EXPECT_EQ(range.begin, c.begin);
        EXPECT_EQ(range.end, c.end);
    }
}

INSTANTIATE_TEST_SUITE_P(TextCells, CellsWithDotsInTable, testing::ValuesIn(RangeCases), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
