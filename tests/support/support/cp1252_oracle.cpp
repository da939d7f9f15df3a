/*
 * Answers both directions of the Windows-1252 mapping from two lookup tables that Qt's codec fills
 * on first use and that stay constant afterwards. Both fills leave out the C1 controls, so neither
 * direction ever yields one.
 */
#include "support/cp1252_oracle.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace ledtest {
namespace {

bool IsC1Control(char16_t c)
{
    return c >= 0x80 && c < 0xA0;
}

// Every character's byte, -1 for none: asked of Qt's encoder once, character by character.
const std::array<short, 0x10000>& ByteTable()
{
    static const std::array<short, 0x10000> table = [] {
        std::array<short, 0x10000> bytes{};
        for (int u = 0; u < 0x10000; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            bytes[u] = -1;
            if (IsC1Control(c) || QChar::isSurrogate(c)) continue;
            // A fresh encoder for each character ties hasError() to this character alone; an
            // earlier failure cannot carry over.
            QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
            const QByteArray encoded = encoder.encode(QStringView(&c, 1));
            if (!encoder.hasError() && encoded.size() == 1) bytes[u] = static_cast<unsigned char>(encoded[0]);
        }
        return bytes;
    }();
    return table;
}

// Every byte's character, 0 for none: asked of Qt's decoder once, byte by byte.
const std::array<char16_t, 256>& CharTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> chars{};
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
            const char ch = static_cast<char>(b);
            const QString text = decoder.decode(QByteArrayView(&ch, 1));
            if (!decoder.hasError() && text.size() == 1 && !IsC1Control(text[0].unicode()))
                chars[b] = text[0].unicode();
        }
        return chars;
    }();
    return table;
}

}  // namespace

std::optional<char16_t> Cp1252Char(unsigned char byte)
{
    // Zero in the table stands for "no character", but byte 0 really maps to U+0000, so it is let
    // through before the table's zero is read as missing.
    if (byte != 0 && CharTable()[byte] == 0) return std::nullopt;
    return CharTable()[byte];
}

std::optional<unsigned char> Cp1252Byte(char16_t c)
{
    // The entries are short because they hold -1 as well as 0 to 255; the euro sign U+20AC, for
    // example, gives 128.
    const short byte = ByteTable()[c];
    if (byte < 0) return std::nullopt;
    return static_cast<unsigned char>(byte);
}

}  // namespace ledtest
