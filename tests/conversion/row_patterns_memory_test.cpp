// The generator's use of memory as the window relies on it: a generate that runs out of
// memory changes neither the text nor the rows, and a generate of a text of the same size
// writes into the rows' own memory. Allocations are counted, and made to fail, by this
// program's own operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "conversion/row_patterns.h"

namespace {

// Allocations since the count was reset; the allocation with this number throws (-1: none).
long allocationCount = 0;
long failingAllocation = -1;

}  // namespace

void* operator new(std::size_t size)
{
    if (allocationCount++ == failingAllocation) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// A text of `cells` rendered characters and one more, which is never rendered.
std::string Text(std::size_t cells, char ch = 'A')
{
    return std::string(cells, ch) + ".";
}

struct GenerateCase {
    const char* name;
    std::string before;  // the text generated first, whose state must survive a failure
    std::string next;    // the text whose generate fails at each allocation in turn
    friend void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const std::vector<GenerateCase> generateCases = {
    {"NothingBeforeShortText", "", Text(3)},
    {"ShortBeforeLongText", Text(3), Text(5'000)},
    {"LongBeforeShortText", Text(5'000), Text(3, 'B')},
    {"SameSize", Text(2'000), Text(2'000, 'B')},
    {"LongBeforeEmptyText", Text(5'000), ""},
};
// clang-format on

class FailingGenerate : public testing::TestWithParam<GenerateCase> {};

TEST_P(FailingGenerate, ChangesNothingAtAnyAllocationAndSucceedsWithout)
{
    std::string source;
    led::RowPatterns rows;
    led::BuildRowPatterns(GetParam().before, source, rows);
    const std::string sourceBefore = source;
    const led::RowPatterns rowsBefore = rows;
    const led::RowPatterns expected = led::BuildRowPatterns(GetParam().next);
    for (long failing = 0;; ++failing) {
        allocationCount = 0;
        failingAllocation = failing;
        bool failed = false;
        try {
            led::BuildRowPatterns(GetParam().next, source, rows);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        failingAllocation = -1;
        if (!failed) break;
        ASSERT_EQ(source, sourceBefore) << "allocation " << failing << " failed";
        ASSERT_TRUE(rows == rowsBefore) << "allocation " << failing << " failed";
        ASSERT_LT(failing, 100) << "a generate that never succeeds";
    }
    EXPECT_EQ(source, GetParam().next);
    EXPECT_TRUE(rows == expected);
}

INSTANTIATE_TEST_SUITE_P(Generator, FailingGenerate, testing::ValuesIn(generateCases),
                         [](const testing::TestParamInfo<GenerateCase>& info) { return info.param.name; });

TEST(GenerateAgain, SameSizeWritesIntoTheRowsOwnMemory)
{
    std::string source;
    led::RowPatterns rows;
    led::BuildRowPatterns(Text(100'000), source, rows);
    std::vector<const char*> before;
    for (const std::string& row : rows) before.push_back(row.data());
    const std::string next = Text(100'000, 'B');
    allocationCount = 0;
    led::BuildRowPatterns(next, source, rows);
    EXPECT_EQ(allocationCount, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].data(), before[r]) << "row " << r + 1;
    EXPECT_TRUE(rows == led::BuildRowPatterns(Text(100'000, 'B')));
}

// A long text of letters, some without a glyph (they move the columns of whatever follows),
// the pattern of letters repeating every `period` characters.
std::string Mixed(std::size_t cells, std::size_t period)
{
    std::string text;
    for (std::size_t i = 0; i < cells; ++i) text.push_back(i % period == 0 ? '\x01' : static_cast<char>('A' + i % 23));
    return text + ".";
}

TEST(GenerateAgain, RowsWrittenOverGiveTheRowsOfAFreshGenerate)
{
    // Rows as long as the new ones or longer are written over, the parts of a long text side
    // by side: every column is the new text's, nothing of the old rows is left.
    const std::pair<std::string, std::string> pairs[] = {
        {Mixed(3 * led::ParallelRenderFrom, 7), Mixed(3 * led::ParallelRenderFrom, 5)},
        {Mixed(3 * led::ParallelRenderFrom, 3), Mixed(2 * led::ParallelRenderFrom + 11, 101)},
        {Text(3 * led::ParallelRenderFrom), Mixed(3 * led::ParallelRenderFrom, 2)},
        {Text(200), Text(150, 'B')},
    };
    for (const auto& [first, second] : pairs) {
        std::string source;
        led::RowPatterns rows;
        led::BuildRowPatterns(first, source, rows);
        const char* before = rows[3].data();
        led::BuildRowPatterns(second, source, rows);
        EXPECT_EQ(rows[3].data(), before);
        EXPECT_TRUE(rows == led::BuildRowPatterns(second)) << second.size() << " after " << first.size();
    }
}

// Long rows written over: each part of every row goes to memory in 16-byte blocks, with the
// columns at the part's edges written apart (the next part's thread writes beside them).
// The texts are long enough for every part to take that way on any number of cores; their
// lengths and the characters without a glyph put the parts' edges at every offset from a
// 16-byte boundary. A row whose memory was given away is appended to while the others are
// written over.
struct OverCase {
    const char* name;
    std::string first;
    std::string second;
    int emptiedRow;  // -1: none
};

class LongRowsWrittenOver : public testing::TestWithParam<OverCase> {};

TEST_P(LongRowsWrittenOver, GiveTheRowsOfAFreshGenerate)
{
    const OverCase& c = GetParam();
    std::string source;
    led::RowPatterns rows;
    led::BuildRowPatterns(c.first, source, rows);
    if (c.emptiedRow >= 0) std::string().swap(rows[static_cast<std::size_t>(c.emptiedRow)]);
    const char* before = rows[3].data();
    led::BuildRowPatterns(c.second, source, rows);
    EXPECT_EQ(rows[3].data(), before);
    const led::RowPatterns fresh = led::BuildRowPatterns(c.second);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), fresh[r].size()) << "row " << r + 1;
        const auto [mine, theirs] = std::mismatch(rows[r].begin(), rows[r].end(), fresh[r].begin());
        EXPECT_TRUE(mine == rows[r].end()) << "row " << r + 1 << " differs from column " << mine - rows[r].begin();
    }
}

constexpr std::size_t LongText = 4 * led::ParallelRenderFrom;

const OverCase overCases[] = {
    {"SameLetters", Text(LongText), Text(LongText, 'B'), -1},
    {"OneCharacterShorter", Mixed(LongText, 7), Mixed(LongText - 1, 5), -1},
    {"ThreeShorter", Mixed(LongText, 11), Mixed(LongText - 3, 3), -1},
    {"FiveShorter", Mixed(LongText + 5, 13), Mixed(LongText, 2), -1},
    {"SevenShorter", Mixed(LongText, 101), Mixed(LongText - 7, 9), -1},
    {"ShorterByAPart", Mixed(LongText + LongText / 3, 5), Mixed(LongText + 13, 4), -1},
    {"FirstRowAppended", Mixed(LongText, 7), Mixed(LongText - 2, 6), 0},
    {"MiddleRowAppended", Mixed(LongText, 7), Mixed(LongText - 1, 3), 2},
    {"LastRowAppended", Mixed(LongText, 17), Mixed(LongText, 7), 6},
};

INSTANTIATE_TEST_SUITE_P(Generator, LongRowsWrittenOver, testing::ValuesIn(overCases),
                         [](const testing::TestParamInfo<OverCase>& info) { return info.param.name; });

TEST(GenerateAgain, MuchShorterTextGivesMemoryBack)
{
    std::string source;
    led::RowPatterns rows;
    led::BuildRowPatterns(Text(100'000), source, rows);
    led::BuildRowPatterns(Text(10), source, rows);
    for (const std::string& row : rows) EXPECT_LT(row.capacity(), 10'000u);
    EXPECT_LT(source.capacity(), 10'000u);
}

}  // namespace
