// libFuzzer target for the road of a text from the memo to the lamps:
//   Unicode -> ToWindows1252 -> CleanInputText -> BuildRowPatterns -> PatternLampColors.
// Each input is used three ways: as raw Windows-1252 bytes, decoded as UTF-8 and taken as
// UTF-16 code units (which reaches lone surrogates and every BMP character). Every stage
// is checked against a plain reference and its invariants; a violation prints what broke
// and aborts, which libFuzzer records as a crash with its reproducer.
#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/glyph_table.h"
#include "conversion/input_cleaning.h"
#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_panel.h"
#include "support/cp1252_oracle.h"
#include "support/reference.h"
#include "toolkit/cp1252.h"

namespace {

using ledtest::ReferenceClean;
using ledtest::ReferenceEncode;
using ledtest::ReferenceLampColors;
using ledtest::ReferenceRows;

[[noreturn]] void Fail(const char* stage, const char* what)
{
    std::fprintf(stderr, "pipeline_fuzzer: %s: %s\n", stage, what);
    std::abort();
}

void Check(bool ok, const char* stage, const char* what)
{
    if (!ok) Fail(stage, what);
}

// The five bytes the code page leaves undefined, as Qt's codec has them.
bool IsUndefinedByte(unsigned char b)
{
    return !ledtest::Cp1252Char(b);
}

// Longest run of code points with a non-zero combining class. Beyond a few dozen marks on
// one base the encoder normalises in bounded pieces to stay linear, so the comparison with
// a whole-text normalisation only holds for texts within that bound (Unicode's stream-safe
// format allows 30).
qsizetype LongestMarkRun(const QString& text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        run = QChar::combiningClass(cp) != 0 ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

constexpr qsizetype StreamSafeMarks = 30;

void CheckEncoded(std::string_view bytes)
{
    const char* const stage = "ToWindows1252";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        Check(!IsUndefinedByte(b), stage, "undefined byte 0x81/0x8D/0x8F/0x90/0x9D in the output");
        if (b == '\r') Check(i + 1 < bytes.size() && bytes[i + 1] == '\n', stage, "CR without LF");
        if (b == '\n') Check(i > 0 && bytes[i - 1] == '\r', stage, "LF without CR");
    }
}

// Decoding and encoding again changes nothing once a text has been through the encoder.
void CheckRoundTrip(const std::string& encoded)
{
    const char* const stage = "FromWindows1252";
    const QString decoded = led::FromWindows1252(encoded);
    for (const QChar c : decoded) {
        Check(c != u'\r', stage, "CR in the decoded text");
        Check(c.unicode() < 0x80 || c.unicode() >= 0xA0, stage, "C1 control in the decoded text");
    }
    const std::string again = led::ToWindows1252(decoded);
    Check(again == encoded, stage, "ToWindows1252(FromWindows1252(bytes)) differs from the bytes");
    Check(led::FromWindows1252(again) == decoded, stage, "second round trip differs");
}

std::string CheckCleaning(std::string_view raw)
{
    const char* const stage = "CleanInputText";
    const std::string clean = led::CleanInputText(raw);
    Check(clean.size() <= raw.size(), stage, "the text grew");
    for (const char ch : clean) {
        const auto c = static_cast<unsigned char>(ch);
        Check(led::AllowedChars[c], stage, "byte outside AllowedChars");
        Check(c != '\r' && c != '\n', stage, "CR or LF left");
    }
    Check(clean == ReferenceClean(raw), stage, "differs from the byte-wise filter");
    Check(led::CleanInputText(clean) == clean, stage, "cleaning the cleaned text changed it");
    return clean;
}

led::RowPatterns CheckRows(std::string_view text)
{
    const char* const stage = "BuildRowPatterns";
    const led::RowPatterns rows = led::BuildRowPatterns(text);
    const std::size_t width = rows[0].size();
    Check(width % led::GlyphWidth == 0, stage, "row length not a multiple of six");
    for (const std::string& row : rows) {
        Check(row.size() == width, stage, "rows of different length");
        for (std::size_t k = 0; k < row.size(); ++k) {
            Check(row[k] == '0' || row[k] == '1', stage, "character other than '0' or '1'");
            if (k % led::GlyphWidth == led::GlyphWidth - 1) Check(row[k] == '0', stage, "gap column lit");
        }
    }
    Check(rows == ReferenceRows(text), stage, "differs from the glyphs of the first n-1 characters");

    // The window's form: the source copy and the rows replaced as a whole, never appended.
    std::string matrixSource = "old";
    led::RowPatterns rowPattern;
    rowPattern.fill("010");
    for (int run = 0; run < 2; ++run) {
        led::BuildRowPatterns(text, matrixSource, rowPattern);
        Check(matrixSource == text, stage, "MatrixSource is not a copy of the text");
        Check(rowPattern == rows, stage, "RowPattern differs from the pure result");
    }
    return rows;
}

void CheckLamps(const led::RowPatterns& rows, QRgb ledColor)
{
    Check(led::PatternLampColors(rows, ledColor) == ReferenceLampColors(rows, ledColor), "PatternLampColors",
          "lamp colours differ from the pattern characters");
}

void CheckFromBytes(std::string_view bytes, QRgb ledColor)
{
    CheckLamps(CheckRows(CheckCleaning(bytes)), ledColor);
    // The generator accepts any text, not only cleaned ones: all glyphs are reached here.
    CheckLamps(CheckRows(bytes), ledColor);
}

void CheckFromUnicode(const QString& text, QRgb ledColor)
{
    const std::string encoded = led::ToWindows1252(text);
    CheckEncoded(encoded);
    Check(encoded.size() <= 2 * static_cast<std::size_t>(text.size()), "ToWindows1252", "more than two bytes per unit");
    if (LongestMarkRun(text) <= StreamSafeMarks) {
        Check(encoded == ReferenceEncode(text.normalized(QString::NormalizationForm_C)), "ToWindows1252",
              "differs from encoding the NFC of the whole text");
    }
    CheckRoundTrip(encoded);
    CheckFromBytes(encoded, ledColor);
}

// Raw bytes shown in the memo and read back: undefined bytes dropped, every kind of line
// break (CR LF, lone CR, lone LF) a CR LF, everything else unchanged.
void CheckRawRoundTrip(std::string_view bytes)
{
    std::string expected;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            expected += "\r\n";
        } else if (!IsUndefinedByte(b)) {
            expected.push_back(static_cast<char>(b));
        }
    }
    Check(led::ToWindows1252(led::FromWindows1252(bytes)) == expected, "FromWindows1252",
          "raw bytes do not come back as themselves with CR LF line breaks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr QRgb Colors[] = {led::clRed, led::clLime, led::clBlue, led::clYellow};
    const QRgb ledColor = Colors[size % 4];

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckFromBytes(bytes, ledColor);
    CheckRawRoundTrip(bytes);

    CheckFromUnicode(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size)), ledColor);

    // Code units taken as they are, so lone surrogates and noncharacters get through.
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    if (!units.isEmpty()) std::memcpy(units.data(), data, (size / 2) * sizeof(char16_t));
    CheckFromUnicode(units, ledColor);
    return 0;
}
