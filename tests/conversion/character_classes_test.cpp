/*
 * Compares the character predicates and the Windows-1252 conversion with independent references
 * over their whole input range, bytes or UTF-16 units. Most tests also count the hits, which pins
 * the size of the set even if the predicate and its reference were to change together.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "conversion/character_classes.h"
#include "support/cp1252_oracle.h"
#include "support/reference.h"

namespace {

using ledtest::Cp1252Byte;
using ledtest::Cp1252Char;

TEST(CleanTextCharacters, AreTheFiltersBytesButCr)
{
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(led::IsCleanTextCharacter(c), ledtest::ReferenceAllowed(c) && c != '\r') << "byte " << b;
        count += led::IsCleanTextCharacter(c);
    }
    // One less than the 73 bytes the filter allows, as CR is left out.
    EXPECT_EQ(count, 72);
}

TEST(Cp1252Character, IsQtsCharacterOfEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        // A byte without a character is expected to give 0.
        EXPECT_EQ(led::Cp1252Character(c), Cp1252Char(c).value_or(0)) << "byte " << b;
    }
}

TEST(IsUndefinedCp1252Byte, HoldsForTheFiveBytesQtHasNoCharacterFor)
{
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(led::IsUndefinedCp1252Byte(c), !Cp1252Char(c).has_value()) << "byte " << b;
        count += led::IsUndefinedCp1252Byte(c);
    }
    EXPECT_EQ(count, 5);
}

TEST(IsCp1252Block80Character, HoldsForTheCharactersQtEncodesTo0x80To0x9F)
{
    int count = 0;
    // An int counter, because a char16_t could never reach 0x10000 and the loop would not end.
    for (int u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        const std::optional<unsigned char> byte = Cp1252Byte(c);
        EXPECT_EQ(led::IsCp1252Block80Character(c), byte && *byte >= 0x80 && *byte < 0xA0) << "U+" << std::hex << u;
        count += led::IsCp1252Block80Character(c);
    }
    // The 32 bytes from 0x80 to 0x9F less the five undefined ones.
    EXPECT_EQ(count, 27);
}

TEST(IsBreakOpportunity, HoldsForSpaceTabHyphenCrAndLfOnly)
{
    const std::array<char16_t, 5> breaks = {0x20, 0x09, 0x2D, 0x0D, 0x0A};
    for (int u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        bool expected = false;
        for (char16_t b : breaks) expected = expected || b == c;
        EXPECT_EQ(led::IsBreakOpportunity(c), expected) << "U+" << std::hex << u;
    }
}

}  // namespace
