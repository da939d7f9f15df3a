// libFuzzer target for the editable memo: Memo::setText/text and the paste path, fed with
// random mime sources: no formats, many formats (repeated, empty or unknown names),
// formats that are offered without data, invalid UTF-8, and now and then a huge text.
// Each input sets a text, selects a range, pastes one source and undoes the paste. The
// checks: no crash; setText/text round-trips; the memo then holds exactly what a plain-text
// paste of the same data gives (the text Qt's own QMimeData gives for the one format the
// memo asks for, put in place of the selection, or nothing at all when that text is empty);
// at most one format is fetched, once; a run too long to wrap at words leaves the memo
// wrapping anywhere; undo gives the text before the paste back.
#include <QApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/memo.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "memo_fuzzer: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

// Reaches the protected paste entry point, which every paste (keys, middle click, context
// menu, drop) ends in.
struct PastingMemo : led::Memo {
    using led::Memo::canInsertFromMimeData;
    using led::Memo::insertFromMimeData;
};

// One format a source offers: its name and, unless it only claims the format, its bytes.
struct Offer {
    QString format;
    bool hasData = true;
    QByteArray bytes;
};

// A source that offers exactly the given formats, in order, duplicates included, the way a
// clipboard owned by another program does, and counts the fetches per format.
class OfferingMime : public QMimeData {
public:
    explicit OfferingMime(std::vector<Offer> offers) : offers_(std::move(offers)) {}

    QStringList formats() const override
    {
        QStringList list;
        for (const Offer& o : offers_) list.append(o.format);
        return list;
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

    mutable std::map<QString, int> fetches;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        for (const Offer& o : offers_) {
            if (o.format != format) continue;
            if (!o.hasData) return {};
            ++fetches[format];
            return o.bytes;
        }
        return {};
    }

private:
    std::vector<Offer> offers_;
};

// Line breaks as a plain-text insertion makes them: each of CR LF, CR, LF, U+2029 and the
// two frame marks starts a new paragraph, which the raw text shows as U+2029.
QString AsParagraphs(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            out += QChar(QChar::ParagraphSeparator);
        else
            out += QChar(c);
    }
    return out;
}

bool IsUndefinedByte(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// What text() gives after setText(bytes): the five undefined bytes dropped, every line
// break (CR LF, lone CR, lone LF) as CR LF, all other bytes as they are.
std::string ExpectedRoundTrip(const std::string& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (!IsUndefinedByte(b)) {
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

const char* const Formats[] = {
    "text/plain",
    "text/plain;charset=utf-8",
    "text/html",
    "text/uri-list",
    "text/markdown",
    "application/x-qrichtext",
    "application/x-qt-richtext",
    "image/png",
    "",
    "TEXT",
};

// A huge text: paragraphs far past the length whose layout the memo keeps, runs far past
// the longest that wraps at words. Large enough for that, small enough that an input takes
// about a millisecond (a paste of 256 kB took 50 ms and made the fuzzer ten times slower).
constexpr qsizetype HugeBytes = 16 * 1024;

PastingMemo* g_memo = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "memo_fuzzer";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
    g_memo = new PastingMemo;
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(16);
    font.setBold(true);
    g_memo->setFont(font);
    g_memo->resize(905, 89);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    PastingMemo& memo = *g_memo;

    // The memo's text before the paste, as Windows-1252 bytes.
    const std::string initial = in.ConsumeRandomLengthString(512);
    memo.setText(initial);
    Check(memo.text() == ExpectedRoundTrip(initial), "setText/text does not round-trip");

    // A selection, possibly empty, possibly backwards.
    const int length = memo.document()->characterCount() - 1;
    const int anchor = static_cast<int>(in.ConsumeIntegralInRange<std::uint32_t>(0, length));
    const int position = static_cast<int>(in.ConsumeIntegralInRange<std::uint32_t>(0, length));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    const QString before = memo.document()->toRawText();

    // The source: up to 12 offers of known or made-up formats; sometimes a huge text.
    std::vector<Offer> offers;
    const int count = in.ConsumeIntegralInRange(0, 12);
    const bool huge = in.ConsumeIntegralInRange(0, 15) == 0;
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        Offer offer;
        const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, std::size(Formats));
        offer.format = pick < std::size(Formats) ? QString::fromLatin1(Formats[pick])
                                                 : QString::fromStdString(in.ConsumeRandomLengthString(24));
        offer.hasData = in.ConsumeBool();
        const std::string bytes = in.ConsumeRandomLengthString(2048);
        offer.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (huge && !offer.bytes.isEmpty())
            offer.bytes = offer.bytes.repeated(static_cast<qsizetype>(HugeBytes / offer.bytes.size() + 1));
        offers.push_back(std::move(offer));
    }

    // The reference: Qt's plain QMimeData with the same data, asked for the one format the
    // memo takes, the UTF-8 variant where the source lists it, plain text otherwise. Only
    // the first offer of a format counts, as the source answers with it; an offer without
    // data leaves its format absent, even when a later offer of it has data.
    QMimeData reference;
    QStringList seen;
    for (const Offer& o : offers) {
        if (seen.contains(o.format)) continue;
        seen.append(o.format);
        if (o.hasData) reference.setData(o.format, o.bytes);
    }
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QString plain = QStringLiteral("text/plain");
    const QString taken = seen.contains(utf8) ? utf8 : seen.contains(plain) ? plain : QString();
    const QString pasted = taken.isEmpty() ? QString() : AsParagraphs(QString::fromUtf8(reference.data(taken)));
    const int from = std::min(anchor, position);
    const int to = std::max(anchor, position);
    const QString expected = pasted.isEmpty() ? before : before.left(from) + pasted + before.mid(to);

    OfferingMime source(offers);
    memo.canInsertFromMimeData(&source);
    memo.insertFromMimeData(&source);
    Check(memo.document()->toRawText() == expected, "the paste differs from a plain-text paste of the same data");
    for (const auto& [format, fetched] : source.fetches) Check(fetched == 1, "a format was fetched twice");
    Check(source.fetches.size() <= 1, "more than one format was fetched");
    Check(memo.wrapsAnywhere() || led::LongestUnbreakableRun(memo.document()->toRawText()) <= led::Memo::LongRun,
          "a run too long to wrap at words is wrapped at words");

    memo.undo();
    Check(memo.document()->toRawText() == before, "undo does not give the text before the paste back");
    // No event loop runs between inputs: what the memo and Qt posted or timed meanwhile
    // (updates, deferred deletes, the font cache's clean-up) is handled here, or it would
    // pile up, and every new post would look through all of it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
