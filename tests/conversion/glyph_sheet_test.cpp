// The whole font as a picture a person can check: tests/conversion/glyphs.txt draws every
// glyph as seven rows of five dots, and the program must render exactly that sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/glyph_table.h"
#include "conversion/row_patterns.h"

namespace {

constexpr std::size_t GlyphsPerBand = 10;
constexpr const char* Gap = "   ";

// A glyph's label: its byte in hex, then the character itself (none for the space; the euro
// sign in UTF-8).
std::string Label(unsigned char code)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", code);
    std::string label = hex;
    if (code == 0x80)
        label += " \u20AC";
    else if (code != ' ')
        label += std::string(" ") + static_cast<char>(code);
    return label;
}

// The dots of columns 1 to 5 of one rendered row, '#' lit and '.' dark.
std::string Dots(const std::string& row)
{
    std::string dots;
    for (std::size_t k = 0; k < 5 && k < row.size(); ++k) dots += row[k] == '1' ? '#' : '.';
    return dots;
}

void TrimRight(std::string& line)
{
    line.erase(line.find_last_not_of(' ') + 1);
}

struct RenderedGlyph {
    unsigned char code;
    led::RowPatterns rows;
};

// Every byte the font has a glyph for, rendered as the generator renders it: the byte followed
// by one more character (the last one is never rendered).
std::vector<RenderedGlyph> RenderedFont()
{
    std::vector<RenderedGlyph> font;
    for (int b = 0; b < 256; ++b) {
        const auto code = static_cast<unsigned char>(b);
        if (led::GlyphFor(code) == nullptr) continue;
        font.push_back({code, led::BuildRowPatterns(std::string{static_cast<char>(code), ' '})});
    }
    return font;
}

// The sheet: bands of ten glyphs side by side, each under its label, a blank line between bands.
std::string Sheet(const std::vector<RenderedGlyph>& font)
{
    std::ostringstream out;
    out << "The " << font.size() << " glyphs of the built-in font as the program renders them: '#' a lit lamp,\n"
        << "'.' a dark one, columns 1 to 5 of each cell (column 6 is always dark). Each glyph is\n"
        << "labelled with its Windows-1252 byte in hex and its character.\n";
    for (std::size_t first = 0; first < font.size(); first += GlyphsPerBand) {
        const std::size_t last = std::min(font.size(), first + GlyphsPerBand);
        std::string line;
        for (std::size_t g = first; g < last; ++g) {
            const std::string label = Label(font[g].code);
            // The euro sign takes three bytes for one character.
            const std::size_t width = font[g].code == 0x80 ? 4 : label.size();
            line += label + std::string(5 - width, ' ') + (g + 1 < last ? Gap : "");
        }
        TrimRight(line);
        out << '\n' << line << '\n';
        for (std::size_t r = 0; r < led::GlyphRows; ++r) {
            line.clear();
            for (std::size_t g = first; g < last; ++g) line += Dots(font[g].rows[r]) + (g + 1 < last ? Gap : "");
            out << line << '\n';
        }
    }
    return out.str();
}

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GlyphSheet, EveryGlyphRendersAsDrawnInTheSheet)
{
    const std::vector<RenderedGlyph> font = RenderedFont();
    ASSERT_EQ(font.size(), 86u);
    const std::string rendered = Sheet(font);
    const std::string drawn = ReadFile(LED_GLYPH_SHEET);
    if (rendered != drawn) std::ofstream("glyphs.rendered.txt", std::ios::binary) << rendered;
    ASSERT_FALSE(drawn.empty()) << "cannot read " << LED_GLYPH_SHEET;
    EXPECT_EQ(rendered, drawn) << "the program's glyphs differ from " << LED_GLYPH_SHEET
                               << "; what it renders is in glyphs.rendered.txt in the working directory";
}

TEST(GlyphSheet, EveryCellIsSixColumnsWithTheSixthDark)
{
    for (const RenderedGlyph& g : RenderedFont()) {
        for (const std::string& row : g.rows) {
            ASSERT_EQ(row.size(), led::GlyphWidth) << Label(g.code);
            EXPECT_EQ(row[5], '0') << Label(g.code);
        }
    }
}

}  // namespace
