#include "toolkit/cp1252.h"

#include <algorithm>
#include <array>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "conversion/character_classes.h"

namespace led {
namespace {

// Byte of each UTF-16 code unit, -1 where the code page has none, LineBreak for the four
// line breaks (CR, LF, U+2028, U+2029), which become CR LF. Built once; 128 KB.
constexpr short LineBreak = -2;

struct EncodeTable {
    std::array<short, 0x10000> byte{};
    EncodeTable()
    {
        byte.fill(-1);
        for (int b = 0; b < 0x100; ++b)
            if (!IsUndefinedCp1252Byte(static_cast<unsigned char>(b)))
                byte[Cp1252Character(static_cast<unsigned char>(b))] = static_cast<short>(b);
        for (int c : {0x0D, 0x0A, 0x2028, 0x2029}) byte[c] = LineBreak;
    }
};

const EncodeTable& Encoder()
{
    static const EncodeTable table;
    return table;
}

// NFC normalisation in linear time. QString::normalized() removes each composed pair from
// the middle of its string, which is quadratic in the length of a long text, so only short
// pieces are handed to it. A character below U+0300, one of the code page's own (the euro
// sign, quotes, dashes ...) or a line break never changes under normalisation and never
// composes with the character before it, so runs of them are copied as they are; a text
// made only of them, such as every text the program writes itself, is not copied at all. A piece that needs
// normalising is cut before a character of combining class 0 once it is 64 units long: such
// a character can only compose with the one before it to a result outside Windows-1252
// (Hangul and Indic vowels), which is dropped anyway.
constexpr qsizetype PieceLength = 64;
constexpr qsizetype MaxPieceLength = 256;  // even within a run of combining marks

char32_t CodePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// True for a character that normalisation leaves alone and that never composes with the
// character before it: below U+0300, one of the code page's, or a line or paragraph
// separator (the document's raw text has one between any two lines).
bool IsStable(char16_t c, const EncodeTable& table)
{
    return c < 0x300 || table.byte[c] >= 0 || c == 0x2028 || c == 0x2029;
}

bool CanCutBefore(QStringView text, qsizetype i, qsizetype pieceLength, const EncodeTable& table)
{
    if (text[i].isLowSurrogate()) return false;
    if (IsStable(text[i].unicode(), table)) return pieceLength >= PieceLength;
    return pieceLength >= MaxPieceLength ||
           (pieceLength >= PieceLength && QChar::combiningClass(CodePointAt(text, i)) == 0);
}

QString NormalisedC(QStringView text)
{
    const EncodeTable& table = Encoder();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && IsStable(text[j].unicode(), table)) ++j;
        if (j == n) {
            out += text.sliced(i);
            break;
        }
        // The piece starts at the character a mark at j may compose with.
        const qsizetype start = j > i ? j - 1 : j;
        out += text.sliced(i, start - i);
        qsizetype end = j + 1;
        while (end < n && !CanCutBefore(text, end, end - start, table)) ++end;
        out += text.sliced(start, end - start).toString().normalized(QString::NormalizationForm_C);
        i = end;
    }
    return out;
}

// Characters are looked at in blocks of this many: a block wholly of the common kind
// (below U+0300; characters that are their own byte) is handled in one branch-free pass.
constexpr qsizetype Block = 16;

#ifdef __SSE2__
// Each 16-bit lane of x at most `most`, as a mask of all ones.
__m128i AtMost(__m128i x, unsigned short most)
{
    return _mm_cmpeq_epi16(_mm_subs_epu16(x, _mm_set1_epi16(static_cast<short>(most))), _mm_setzero_si128());
}

__m128i Load(const char16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// How many characters at the start of the block are printable ones whose code is their byte:
// printable ASCII and U+00A0 to U+00FF (umlauts, ß, the no-break space, the soft hyphen).
// Their bytes are stored at `out`, with whatever follows them in the block's sixteen bytes.
int OwnBytes(const char16_t* p, char* out)
{
#ifdef __SSE2__
    const auto own = [](__m128i x) {
        return _mm_or_si128(AtMost(_mm_sub_epi16(x, _mm_set1_epi16(0x20)), 0x5E),
                            AtMost(_mm_sub_epi16(x, _mm_set1_epi16(0xA0)), 0x5F));
    };
    const __m128i low = Load(p);
    const __m128i high = Load(p + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(own(low), own(high))));
    return std::countr_one(mask);
#else
    int k = 0;
    while (k < Block && ((static_cast<char16_t>(p[k] - 0x20) < 0x5F) | (static_cast<char16_t>(p[k] - 0xA0) < 0x60))) {
        out[k] = static_cast<char>(p[k]);
        ++k;
    }
    return k;
#endif
}

// Encodes `text` as ToWindows1252 does once the text is normalised, into `out`, each piece
// of bytes passed through `filter` first when there is one; `encoded` counts the bytes
// before the filter. With `checked`, gives up at the first character that normalisation
// might change or compose (see IsStable) and returns false: the text must be normalised
// first. Every character that is not its own byte is looked up in the table anyway, so the
// check costs no pass of its own.
bool Encode(QStringView text, bool checked, ByteFilter filter, std::string& out, std::size_t& encoded)
{
    const auto& table = Encoder().byte;
    out.clear();
    encoded = 0;
    // A lone "\n" or a separator grows to two bytes; everything else shrinks or stays: a text
    // with such line breaks makes the string grow.
    out.reserve(static_cast<std::size_t>(text.size()) + 16);
    // Bytes are gathered in a small buffer that stays in the cache and appended from there:
    // the store is unconditional, the position advances only for a character with a byte.
    // A flush leaves room for a whole block, each character of it a CR LF.
    constexpr std::size_t Chunk = 8192;
    constexpr std::size_t BlockBytes = Block;
    char chunk[Chunk];
    std::size_t used = 0;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // False where the character needs normalising first.
    const auto encodeOne = [&] {
        const char16_t c = *p++;
        const short b = table[c];
        if (b == LineBreak) [[unlikely]] {
            if (c == u'\r' && p != end && *p == u'\n') ++p;
            chunk[used++] = '\r';
            chunk[used++] = '\n';
            return true;
        }
        chunk[used] = static_cast<char>(b);
        used += b >= 0;
        // Without a byte: dropped, unless normalisation may make it one or join it to the
        // character before (anything from U+0300 up that is not a line break).
        return !checked || b >= 0 || c < 0x300;
    };
    char filtered[Chunk];
    const auto flush = [&] {
        encoded += used;
        if (filter == nullptr)
            out.append(chunk, used);
        else
            out.append(filtered, static_cast<std::size_t>(filter(chunk, used, filtered) - filtered));
        used = 0;
    };
    const auto flushWhenFull = [&] {
        if (used + 2 * BlockBytes + 2 > Chunk) flush();
    };
    // The characters that are their own byte go sixteen at a time; the first one after them
    // that is not is encoded alone, and the next block starts after it (a CR LF is taken
    // whole).
    while (end - p >= Block) {
        const int own = OwnBytes(p, chunk + used);
        used += static_cast<std::size_t>(own);
        p += own;
        if (own < Block && !encodeOne()) return false;
        flushWhenFull();
    }
    while (p != end) {
        if (!encodeOne()) return false;
        flushWhenFull();
    }
    flush();
    return true;
}

std::string Encoded(QStringView text, ByteFilter filter, std::size_t& encoded)
{
    std::string out;
    if (!Encode(text, true, filter, out, encoded)) Encode(NormalisedC(text), false, filter, out, encoded);
    return out;
}

}  // namespace

std::string ToWindows1252(QStringView text)
{
    std::size_t encoded = 0;
    return Encoded(text, nullptr, encoded);
}

std::string ToWindows1252(QStringView text, ByteFilter filter, bool& any)
{
    std::size_t encoded = 0;
    std::string out = Encoded(text, filter, encoded);
    any = encoded != 0;
    return out;
}

QString FromWindows1252(std::string_view bytes)
{
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* q = begin;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
            *q++ = u'\n';
        } else if (!IsUndefinedCp1252Byte(b)) {
            *q++ = Cp1252Character(b);
        }
    }
    out.truncate(q - begin);
    return out;
}

}  // namespace led
