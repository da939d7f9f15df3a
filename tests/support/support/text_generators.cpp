/*
 * Generates repeatable German test texts of an exact byte length by appending random pieces and
 * cutting the surplus. The order and number of random draws are part of the result: an added draw,
 * a changed seed or a longer word list changes the texts. The Mixed functions keep their results
 * in caches, while the Make functions build a new string on each call.
 */
#include "support/text_generators.h"

#include <iterator>
#include <map>
#include <vector>

#include <QString>

#include "conversion/input_cleaning.h"
#include "toolkit/cp1252.h"

namespace ledtest {

namespace {

std::string Windows1252(const char* utf8)
{
    return led::ToWindows1252(QString::fromUtf8(utf8));
}

}  // namespace

// Some literals are split after an escape, as in "Stra\xDF" "e", because a hex escape takes in
// every hex digit that follows, and e is one.
std::string MakeMixedGermanText(std::size_t size)
{
    // clang-format off
    static constexpr std::string_view words[] = {
        "Die", "der", "und", "Stra\xDF" "e", "M\xFC" "nchen", "K\xF6" "ln", "\xC4pfel", "\xDC" "bung",
        "\xD6" "fen", "gr\xFC\xDF" "en", "sch\xF6" "n", "Lauflicht", "Matrix", "Anzeige", "hei\xDF",
        "B\xE4ume", "wei\xDF", "Gr\xF6\xDF" "e", "fr\xFCh", "sp\xE4t", "Z\xFCrich", "Buchstaben",
        "Leuchtdioden", "zeigt", "einen", "kurzen", "Text", "mit", "sieben", "Zeilen", "\"Hallo\"",
    };
    // clang-format on
    static constexpr std::string_view punctuation[] = {",", ".", "!", " -", "?"};

    std::string text;
    // The spare 32 bytes cover the last piece. The longest word has 12 letters and a space, so the
    // text never grows past size + 12 before the cut.
    text.reserve(size + 32);
    TextRandom random(12345);
    while (text.size() < size) {
        // Out of 100 picks 75 give a word, 10 a number, 10 punctuation and 5 a line break. The
        // line break skips the trailing space, so no line starts with one.
        const std::uint32_t pick = random.next() % 100;
        if (pick < 75) {
            text += words[random.next() % std::size(words)];
        } else if (pick < 85) {
            text += std::to_string(random.next() % 10000);
            if (random.next() % 2 == 0) text += ",99 \x80";
        } else if (pick < 95) {
            text += punctuation[random.next() % std::size(punctuation)];
        } else {
            text += "\r\n";
            continue;
        }
        text += ' ';
    }
    // The cut falls wherever size says, possibly inside a word or between CR and LF.
    text.resize(size);
    return text;
}

const std::string& MixedGermanText(std::size_t size)
{
    static std::map<std::size_t, std::string> cache;
    auto it = cache.find(size);
    // Map nodes stay where they are when other sizes are added, so references handed out earlier
    // remain valid. There is no removal.
    if (it == cache.end()) it = cache.emplace(size, MakeMixedGermanText(size)).first;
    return it->second;
}

const std::string& CleanedMixedGermanText(std::size_t size)
{
    static std::map<std::size_t, std::string> cache;
    auto it = cache.find(size);
    if (it == cache.end()) it = cache.emplace(size, led::CleanInputText(MixedGermanText(size))).first;
    return it->second;
}

std::string MakeProse(std::size_t size, bool lineBreaks)
{
    // The words are converted to Windows-1252 once, so that ß or € counts as one byte in the line
    // lengths and the total size.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const char* w :
             {"Über",       "die",        "Brücke",  "gingen",  "fünf",   "Mädchen", "und",     "zwölf",
              "Jungen",     "schöne",     "größere", "Straße",  "Häuser", "Öfen",    "müssen",  "täglich",
              "heißen",     "Grüße",      "aus",     "München", "Köln",   "der",     "Bäcker",  "backt",
              "frische",    "Brötchen",   "für",     "alle",    "Gäste",  "im",      "Café",    "Weißwurst",
              "Frühstück",  "außerdem",   "nächste", "Woche",   "kostet", "€",       "das",     "Ölgemälde",
              "Zwetschgen", "Kühe",       "weiden",  "auf",     "grünen", "Wiesen",  "während", "Vögel",
              "singen",     "Übermorgen", "Ärger",   "Dächer",  "ein",    "eine",    "nicht",   "sehr"})
            list.push_back(Windows1252(w));
        return list;
    }();
    TextRandom random(20240607);
    std::string out;
    out.reserve(size + 100);
    std::size_t lineStart = 0;
    std::size_t lineLength = 70 + random.next() % 11;
    while (out.size() < size) {
        const std::string& word = words[random.next() % words.size()];
        // The 2 leaves room for a pair of quotes or one punctuation mark. With a limit of 75 and
        // 66 bytes on the line, a word of 7 still fits (66 + 7 + 2 = 75) and one of 8 starts a new
        // line. The first condition keeps an empty line from breaking before its first word.
        if (out.size() > lineStart && out.size() - lineStart + word.size() + 2 > lineLength) {
            out.pop_back();  // the space after the line's last word
            // Without line breaks the removed space is simply put back. The limit is still
            // redrawn, so both variants choose the same words in the same order.
            out += lineBreaks ? "\r\n" : " ";
            lineStart = out.size();
            lineLength = 70 + random.next() % 11;
        }
        const unsigned roll = random.next() % 100;
        if (roll < 3) {
            out += '"';
            out += word;
            out += '"';
        } else {
            out += word;
        }
        // Rolls 90 to 99 add a comma, 83 to 89 a full stop, 82 a question mark and 81 an
        // exclamation mark. Quoted words have rolls below 3 and so never get a mark.
        if (roll >= 90)
            out += ',';
        else if (roll >= 83)
            out += '.';
        else if (roll == 82)
            out += '?';
        else if (roll == 81)
            out += '!';
        out += ' ';
    }
    out.resize(size);
    // The last two bytes are overwritten so that the text ends in a line break without changing
    // its size; below two bytes there is no room for one.
    if (lineBreaks && size >= 2) {
        out[size - 2] = '\r';
        out[size - 1] = '\n';
    }
    return out;
}

std::string MakeLongWord(std::size_t size)
{
    const std::string part = Windows1252("Donaudampfschifffahrtsgesellschaftskapitänsmützenträgerverein");
    std::string out;
    out.reserve(size + part.size());
    while (out.size() < size) out += part;
    out.resize(size);
    return out;
}

const char* TextKindName(TextKind kind)
{
    switch (kind) {
    case TextKind::ProseLines: return "prose_lines";
    case TextKind::ProseParagraph: return "prose_paragraph";
    case TextKind::LongWord: return "long_word";
    }
    return "";
}

std::optional<TextKind> TextKindFromName(std::string_view name)
{
    // Names are looked up through TextKindName, so the spelling lives in one place; the match is
    // exact, including case.
    for (TextKind kind : TextKinds)
        if (name == TextKindName(kind)) return kind;
    return std::nullopt;
}

std::string MakeText(TextKind kind, std::size_t size)
{
    switch (kind) {
    case TextKind::ProseLines: return MakeProse(size, true);
    case TextKind::ProseParagraph: return MakeProse(size, false);
    case TextKind::LongWord: return MakeLongWord(size);
    }
    return {};
}

}  // namespace ledtest
