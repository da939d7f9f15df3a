/*
 * Compares the input filter with expectations from elsewhere: a predicate that says which bytes
 * may stay, a table of hand-written texts, and DeleteInPlaceWalk, whose result for the same input
 * must be equal. The single-byte and table tests call CleanInputText alone, while EveryCleaner
 * sends the same inputs through it and the byte-by-byte variant, so both are held to one result.
 * The random inputs come from fixed seeds, so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/input_cleaning.h"
#include "support/reference.h"

namespace {

using namespace std::string_literals;

using ledtest::DeleteInPlaceWalk;
using ledtest::ReferenceAllowed;

// The byte-by-byte comparison would still pass if the table and the reference were changed alike;
// the fixed total catches that unless the number of allowed bytes stays the same.
TEST(AllowedChars, HoldsExactlyTheSeventyThreeBytesOfTheFilter)
{
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(led::AllowedChars[c], ReferenceAllowed(c)) << "byte " << b;
        count += led::AllowedChars[c];
    }
    EXPECT_EQ(count, 73);
}

TEST(CleanInputText, EachSingleByteIsKeptOrDroppedByTheFilter)
{
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const std::string in(1, static_cast<char>(c));
        // Dropped bytes are sorted out first, then CR, which is allowed but comes out as a space:
        // byte 10 gives an empty text, byte 13 a space, and 'A' itself.
        const std::string expected = !ReferenceAllowed(c) ? ""s : c == 13 ? " "s : in;
        EXPECT_EQ(led::CleanInputText(in), expected) << "byte " << b;
    }
}

TEST(CleanInputText, AllBytesInOneStringKeepTheAllowedOnesInOrder)
{
    std::string in;
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        in.push_back(static_cast<char>(c));
        // The space made from CR comes before byte 32's own, so the expected text begins with two
        // spaces.
        if (ReferenceAllowed(c)) expected.push_back(c == 13 ? ' ' : static_cast<char>(c));
    }
    EXPECT_EQ(led::CleanInputText(in), expected);
}

struct CleanCase {
    const char* name;
    // A std::string rather than a C string, as some texts hold NUL bytes.
    std::string raw;
    std::string expected;
};

// The 31 bytes from 0 to 31 except 13. NUL comes first, so the result has to be joined as a
// std::string; read as a C string it would look empty.
std::string ControlBytesWithoutCr()
{
    std::string s;
    for (int b = 0; b < 32; ++b)
        if (b != 13) s.push_back(static_cast<char>(b));
    return s;
}

// clang-format off
const std::vector<CleanCase> cleanCases = {
    {"Empty", "", ""},
    {"TwoLinesEachEndedWithCrLf", "ab\r\ncd\r\n", "ab cd "},
    {"ApfelUndBirnen", "\xC4pfel & Birnen!", "\xC4pfel  Birnen"},
    {"PriceWithEuroSign", "5,99 \x80", "599 \x80"},
    {"SingleLf", "\n", ""},
    {"OnlyFullStops", "....", ""},
    {"SingleCr", "\r", " "},
    {"CrLfOnlyLines", "\r\n\r\n\r\n", "   "},
    {"CrWithoutLf", "a\rb", "a b"},
    {"CrAfterDeletedByte", "a.\rb", "a b"},
    {"CrAfterTwoDeletedBytes", "!?\r", " "},
    {"EAcuteRemoved", "Caf\xE9", "Caf"},
    {"NTildeRemoved", "Espa\xF1" "a", "Espaa"},
    {"TabRemoved", "a\tb", "ab"},
    {"ControlBytesBelow32ButCrRemoved", "x" + ControlBytesWithoutCr() + "y", "xy"},
    {"ControlBytesWithCrLeaveOneSpace", ControlBytesWithoutCr() + "\r" + ControlBytesWithoutCr(), " "},
    {"SharpSAndEuroStay", "Stra\xDF" "e \x80", "Stra\xDF" "e \x80"},
    {"AllUmlautsStay", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
    {"DoubleQuotesAroundWordStay", "Er rief \"Hallo\".", "Er rief \"Hallo\""},
    {"ApostropheAndHyphenRemoved", "it's a-b", "its ab"},
    {"SpaceRunsAndEdgeSpacesStay", "  a   b  ", "  a   b  "},
    {"CaseUnchanged", "AbC xYz \xC4\xE4", "AbC xYz \xC4\xE4"},
    {"NoBreakSpaceRemoved", "a\xA0" "b", "ab"},
    {"EmbeddedNulRemoved", "a\0b\0"s, "ab"},
    {"OnlyNul", "\0\0\0"s, ""},
    {"DelRemoved", "a\x7F" "b", "ab"},
    {"OtherCp1252LettersRemoved", "\x8A\x8C\x9A\x9C\x9F\xC0\xE0\xFF", ""},
    {"CapitalAndSmallUToZStay", "UVWXYZuvwxyz", "UVWXYZuvwxyz"},
};
// clang-format on

void PrintTo(const CleanCase& c, std::ostream* os)
{
    *os << c.name;
}

class CleanCases : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanCases, GivesTheExpectedText)
{
    const CleanCase& c = GetParam();
    EXPECT_EQ(led::CleanInputText(c.raw), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edge, CleanCases, testing::ValuesIn(cleanCases),
                         [](const testing::TestParamInfo<CleanCase>& info) { return info.param.name; });

// A family of random byte strings: each byte is drawn from `alphabet` with probability
// `alphabetShare`, otherwise any byte; `endWithCr` appends a CR.
struct RandomProfile {
    const char* name;
    std::string alphabet;
    unsigned alphabetShare;  // per cent
    bool endWithCr;
    std::uint32_t seed;
};

// The last two alphabets hold nothing but CR and bytes the filter drops, so a CR often follows a
// deleted byte directly, and with endWithCr it is also the last byte of the text.
const std::vector<RandomProfile> randomProfiles = {
    {"AnyByte", "", 0, false, 1},
    {"AnyByteEndingInCr", "", 0, true, 2},
    {"MostlyText", "Ab z\"\xC4\xDF\x80.,!\r\n", 80, false, 3},
    {"CrAfterDeletedBytes", ".\r!\r\n\t\r", 90, false, 4},
    {"CrAfterDeletedBytesEndingInCr", ".\r\n", 95, true, 5},
};

void PrintTo(const RandomProfile& p, std::ostream* os)
{
    *os << p.name;
}

class WalkAgreement : public testing::TestWithParam<RandomProfile> {};

TEST_P(WalkAgreement, CleanInputTextMatchesTheDeleteInPlaceWalk)
{
    const RandomProfile& p = GetParam();
    std::mt19937 rng(p.seed);
    for (int n = 0; n < 100; ++n) {
        std::string s;
        // 0 to 39 bytes: the empty text, texts shorter than a block of sixteen, and texts of two
        // blocks and a rest.
        const std::size_t length = rng() % 40;
        for (std::size_t k = 0; k < length; ++k) {
            // Testing for an empty alphabet first also keeps the next line from taking a remainder
            // by zero.
            if (!p.alphabet.empty() && rng() % 100 < p.alphabetShare)
                s.push_back(p.alphabet[rng() % p.alphabet.size()]);
            else
                s.push_back(static_cast<char>(rng() % 256));
        }
        if (p.endWithCr) s.push_back('\r');
        EXPECT_EQ(led::CleanInputText(s), DeleteInPlaceWalk(s)) << "case " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Random, WalkAgreement, testing::ValuesIn(randomProfiles),
                         [](const testing::TestParamInfo<RandomProfile>& info) { return info.param.name; });

// The two ways the filter runs: sixteen bytes at a time (with the last bytes one by one), and
// one byte at a time throughout.
struct Cleaner {
    const char* name;
    std::string (*clean)(std::string_view);
};

const std::vector<Cleaner> cleaners = {
    {"CleanInputText", led::CleanInputText},
    {"ByteByByte", led::CleanInputTextByteByByte},
};

void PrintTo(const Cleaner& c, std::ostream* os)
{
    *os << c.name;
}

class EveryCleaner : public testing::TestWithParam<Cleaner> {};

// Each byte in each of the sixteen places of a block, between letters that stay, and after a
// full block so that the second block is the one that holds it.
TEST_P(EveryCleaner, EachByteInEachPlaceOfABlockIsKeptOrDropped)
{
    for (int b = 0; b < 256; ++b) {
        // Places 0 to 15 lie in the first block and 16 to 31 in the second; 32 bytes leave no rest
        // to be handled singly.
        for (std::size_t place = 0; place < 32; ++place) {
            std::string raw(32, 'q');
            raw[place] = static_cast<char>(b);
            EXPECT_EQ(GetParam().clean(raw), DeleteInPlaceWalk(raw)) << "byte " << b << " at " << place;
        }
    }
}

TEST_P(EveryCleaner, LongerTextsOfEveryLengthMatchTheDeleteInPlaceWalk)
{
    // One generator serves all lengths in turn, so the text of a given length depends on the
    // lengths before it.
    std::mt19937 rng(6);
    const std::string alphabet = "Ab z\"\xC4\xDF\x80\xE4\xFC.,!\r\n\x81\x9D";
    // Up to twelve full blocks and eight bytes more, with every possible rest from 0 to 15 after
    // the blocks.
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string s;
        for (std::size_t k = 0; k < length; ++k)
            s.push_back(rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()]);
        EXPECT_EQ(GetParam().clean(s), DeleteInPlaceWalk(s)) << "length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, EveryCleaner, testing::ValuesIn(cleaners),
                         [](const testing::TestParamInfo<Cleaner>& info) { return info.param.name; });

}  // namespace
