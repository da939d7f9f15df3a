/*
 * Checks the font table against a description kept apart from it: which bytes have a glyph, how
 * each row is written, and how seven of the glyphs look. ExpectedCovered and the drawings are the
 * references, so a change to the covered bytes or to a drawn glyph has to be made here too. The
 * first tests walk led::GlyphTable directly, the later ones ask led::GlyphFor, first for all 256
 * byte values and then for named cases. RowsFromArt turns each drawing into strings of '0' and '1'
 * that compare directly with the table's rows.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/glyph_table.h"

namespace {

// The bytes the font covers, written out independently: space, 33 to 126 without $ ` u..z
// { }, and the euro sign.
bool ExpectedCovered(int c)
{
    if (c == 32 || c == 128) return true;
    if (c < 33 || c > 126) return false;
    // The range 117 to 123 takes in u to z and the left brace in one test. '|' (124) and '~' (126)
    // stay covered, which makes 84 bytes here and 86 with the space and the euro sign.
    return c != 36 && c != 96 && !(c >= 117 && c <= 123) && c != 125;
}

// A second entry for a byte would win over the first one in the lookup, silently.
TEST(GlyphTable, NoByteHasTwoEntries)
{
    std::vector<int> entries(256, 0);
    for (const led::Glyph& g : led::GlyphTable) ++entries[g.code];
    for (int b = 0; b < 256; ++b) EXPECT_LE(entries[b], 1) << "byte " << b;
}

TEST(GlyphTable, CoversExactlyTheFontsBytes)
{
    // A flag per byte is enough here, since a double entry is caught by the test above. Comparing
    // all 256 flags finds a missing glyph as well as an extra one.
    std::vector<bool> inTable(256, false);
    for (const led::Glyph& g : led::GlyphTable) inTable[g.code] = true;
    for (int b = 0; b < 256; ++b) EXPECT_EQ(inTable[b], ExpectedCovered(b)) << "byte " << b;
}

TEST(GlyphTable, EveryRowIsSixDotsWithADarkSixthColumn)
{
    for (const led::Glyph& g : led::GlyphTable) {
        for (std::size_t r = 0; r < led::GlyphRows; ++r) {
            const std::string_view row = g.rows[r];
            SCOPED_TRACE("byte " + std::to_string(g.code) + " row " + std::to_string(r + 1));
            // Ends the test on a wrong length, so that row[5] below is not read past the end of a
            // short row.
            ASSERT_EQ(row.size(), led::GlyphWidth);
            EXPECT_EQ(row.find_first_not_of("01"), std::string_view::npos) << row;
            EXPECT_EQ(row[5], '0') << row;
        }
    }
}

TEST(GlyphFor, FindsTheTableEntryOfEveryCoveredByteAndNothingElse)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        const led::Glyph* g = led::GlyphFor(static_cast<unsigned char>(b));
        if (!ExpectedCovered(b)) {
            EXPECT_EQ(g, nullptr) << "byte " << b;
            continue;
        }
        ASSERT_NE(g, nullptr) << "byte " << b;
        EXPECT_EQ(g->code, b);
        // Together with the next line this shows that the pointer leads into the table itself and
        // not to a copy elsewhere.
        EXPECT_GE(g, led::GlyphTable.data());
        EXPECT_LT(g, led::GlyphTable.data() + led::GlyphTable.size());
    }
}

// The name becomes the end of the test's name, where GoogleTest takes only letters, digits and
// underscores, and it has to be unique in the list.
struct MissingCase {
    const char* name;
    unsigned char code;
};

// clang-format off
const std::vector<MissingCase> missingCases = {
    {"Cr", 13},          {"Lf", 10},          {"Del", 127},        {"CapitalAUmlaut", 196},
    {"CapitalOUmlaut", 214}, {"CapitalUUmlaut", 220}, {"SharpS", 223}, {"SmallAUmlaut", 228},
    {"SmallOUmlaut", 246},   {"SmallUUmlaut", 252},   {"SmallU", 'u'}, {"SmallV", 'v'},
    {"SmallW", 'w'},     {"SmallX", 'x'},     {"SmallY", 'y'},     {"SmallZ", 'z'},
    {"Dollar", '$'},     {"GraveAccent", '`'}, {"LeftBrace", '{'}, {"RightBrace", '}'},
    {"Nul", 0},          {"NoBreakSpace", 160}, {"LastByte", 255},
};
// clang-format on

void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MissingGlyph : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingGlyph, GlyphForGivesNothing)
{
    EXPECT_EQ(led::GlyphFor(GetParam().code), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Font, MissingGlyph, testing::ValuesIn(missingCases),
                         [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// A glyph drawn as seven lines of five dots, '#' lit and '.' dark.
struct ShapeCase {
    const char* name;
    unsigned char code;
    const char* art;
};

const std::vector<ShapeCase> shapeCases = {
    {"CapitalH", 'H', R"(
#...#
#...#
#...#
#####
#...#
#...#
#...#
)"},
    {"SmallI", 'i', R"(
..#..
.....
.##..
..#..
..#..
..#..
.###.
)"},
    {"EuroSign", 128, R"(
..###
.#...
#....
###.#
#....
.#...
..###
)"},
    {"DoubleQuote", '"', R"(
.#.#.
.#.#.
.....
.....
.....
.....
.....
)"},
    {"CapitalA", 'A', R"(
..#..
.#.#.
#...#
#####
#...#
#...#
#...#
)"},
    {"DigitZero", '0', R"(
.###.
#...#
###.#
#.#.#
#..##
#...#
.###.
)"},
    {"Space", ' ', R"(
.....
.....
.....
.....
.....
.....
.....
)"},
};

// Turns the art into the seven six-column rows of the font.
std::vector<std::string> RowsFromArt(std::string_view art)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    // The art starts with the line break after the opening parenthesis, so the first line found is
    // empty and is skipped. The last break leaves start equal to the size, which ends the loop.
    while (start < art.size()) {
        std::size_t end = art.find('\n', start);
        if (end == std::string_view::npos) end = art.size();
        const std::string_view line = art.substr(start, end - start);
        if (!line.empty()) {
            std::string row;
            for (const char dot : line) row.push_back(dot == '#' ? '1' : '0');
            // The drawing has five columns and the font's rows have six, so the dark gap column is
            // added: "#...#" becomes "100010".
            row.push_back('0');
            rows.push_back(row);
        }
        start = end + 1;
    }
    return rows;
}

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class GlyphShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(GlyphShape, MatchesTheDrawing)
{
    const ShapeCase& c = GetParam();
    const std::vector<std::string> expected = RowsFromArt(c.art);
    // A drawing with a line missing or too many stops here, before expected[r] is read for each
    // row.
    ASSERT_EQ(expected.size(), led::GlyphRows);
    const led::Glyph* g = led::GlyphFor(c.code);
    ASSERT_NE(g, nullptr);
    for (std::size_t r = 0; r < led::GlyphRows; ++r) EXPECT_EQ(g->rows[r], expected[r]) << "row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(Font, GlyphShape, testing::ValuesIn(shapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

}  // namespace
