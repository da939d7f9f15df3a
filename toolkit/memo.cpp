#include "toolkit/memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <typeinfo>

#include "conversion/character_classes.h"
#include "toolkit/busy_cursor.h"
#include "toolkit/cp1252.h"
#include "toolkit/held_input.h"
#include "toolkit/memory_check.h"
#include "toolkit/message_box.h"
#include "toolkit/toolkit_words.h"
#include "toolkit/x11_selection.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace led {

namespace {

// What the memo needs to know of each character: whether a line may break at it, and
// whether it looks the same unshaped.
enum CharClass : unsigned char { Break = 1, Plain = 2 };

constexpr std::array<unsigned char, 256> Latin1Classes = [] {
    std::array<unsigned char, 256> classes{};
    for (int u = 0x20; u < 0x7F; ++u) classes[u] = Plain;
    for (int u = 0xA0; u <= 0xFF; ++u) classes[u] = u == 0xAD ? 0 : Plain;  // not the soft hyphen
    for (int u = 0; u < 0x100; ++u)
        if (IsBreakOpportunity(static_cast<char16_t>(u))) classes[u] = Break | Plain;
    return classes;
}();

unsigned char ClassOf(char16_t u)
{
    if (u < 0x100) return Latin1Classes[u];
    // The line and paragraph separators, as a cursor's selection gives block breaks.
    if (u == 0x2028 || u == 0x2029) return Break | Plain;
    return IsCp1252Block80Character(u) ? Plain : 0;
}

// A text looked at once for both things the memo asks of it.
struct Scan {
    qsizetype longestRun = 0;
    bool needsShaping = false;
};

Scan ScanText(QStringView text)
{
    Scan scan;
    qsizetype run = 0;
    unsigned char all = Plain;
    for (QChar c : text) {
        const unsigned char k = ClassOf(c.unicode());
        all &= k;
        run = (k & Break) ? 0 : run + 1;
        scan.longestRun = std::max(scan.longestRun, run);
    }
    scan.needsShaping = !(all & Plain);
    return scan;
}

// What a paste needs to know of its text: whether a run in it is longer than LongRun, and
// whether it needs shaping.
struct PasteScan {
    bool longRun = false;
    bool needsShaping = false;
    bool longLine = false;  // a line (up to LF or a paragraph separator) longer than the limit
};

PasteScan ScanPaste(QStringView text, qsizetype lineLimit)
{
    PasteScan scan;
    qsizetype run = 0;
    qsizetype line = 0;
    unsigned char all = Plain;
    const auto step = [&](char16_t u) {
        const unsigned char k = ClassOf(u);
        all &= k;
        run = (k & Break) ? 0 : run + 1;
        scan.longRun |= run > LongRun;
        line = (u == u'\n' || u == QChar::ParagraphSeparator) ? 0 : line + 1;
        scan.longLine |= line > lineLimit;
    };
    // Blocks of Latin-1 characters are looked at as a whole: a run inside a block is shorter
    // than LongRun, so only the runs across a block's edges are counted. Any other block
    // goes character by character.
    constexpr qsizetype Block = 64;
    static_assert(Block <= LongRun);
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; end - p >= Block; p += Block) {
#ifdef __SSE2__
        // Whether the block is Latin-1 (or euro signs), which characters are break
        // opportunities (a bit each) and whether one of them needs shaping. The characters are
        // packed to bytes, sixteen at a time: a euro sign becomes 0xFF (saturated), like it
        // plain and no break; any other character beyond Latin-1 sends the block down the
        // slow path.
        const __m128i highByte = _mm_set1_epi16(static_cast<short>(0xFF00));
        const auto bytesEqual = [](__m128i x, char b) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(b)); };
        const auto atMost = [](__m128i x, unsigned char most) {
            return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(most))), x);
        };
        __m128i high = _mm_setzero_si128();
        __m128i notPlain = _mm_setzero_si128();
        std::uint64_t breaks = 0;
        std::uint64_t lineFeeds = 0;
        for (int v = 0; v < Block / 16; ++v) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v + 8));
            const __m128i euro = _mm_set1_epi16(static_cast<short>(0x20AC));
            high = _mm_or_si128(high, _mm_andnot_si128(_mm_cmpeq_epi16(lo, euro), _mm_and_si128(lo, highByte)));
            high = _mm_or_si128(high, _mm_andnot_si128(_mm_cmpeq_epi16(hi, euro), _mm_and_si128(hi, highByte)));
            const __m128i c = _mm_packus_epi16(lo, hi);
            const __m128i feed = bytesEqual(c, '\n');
            const __m128i isBreak =
                _mm_or_si128(_mm_or_si128(bytesEqual(c, ' '), bytesEqual(c, '\t')),
                             _mm_or_si128(bytesEqual(c, '-'), _mm_or_si128(bytesEqual(c, '\r'), feed)));
            // Outside the plain ones: controls that are no break, 0x7F to 0x9F, the soft
            // hyphen.
            const __m128i control = _mm_andnot_si128(isBreak, atMost(c, 0x1F));
            const __m128i c1 = atMost(_mm_sub_epi8(c, _mm_set1_epi8(0x7F)), 0x9F - 0x7F);
            notPlain = _mm_or_si128(notPlain, _mm_or_si128(_mm_or_si128(control, c1), bytesEqual(c, '\xAD')));
            breaks |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(isBreak))) << (16 * v);
            lineFeeds |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(feed))) << (16 * v);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
            for (qsizetype k = 0; k < Block; ++k) step(p[k]);
            continue;
        }
        if (_mm_movemask_epi8(notPlain) != 0) all = 0;
        if (lineFeeds == 0) {
            line += Block;
        } else {
            scan.longLine |= line + std::countr_zero(lineFeeds) > lineLimit;
            line = std::countl_zero(lineFeeds);
        }
        scan.longLine |= line > lineLimit;
        if (breaks == 0) {
            run += Block;
            scan.longRun |= run > LongRun;
            continue;
        }
        scan.longRun |= run + std::countr_zero(breaks) > LongRun;
        run = std::countl_zero(breaks);
#else
        char16_t highest = 0;
        for (qsizetype k = 0; k < Block; ++k) highest = std::max(highest, p[k]);
        if (highest >= 0x100) {
            for (qsizetype k = 0; k < Block; ++k) step(p[k]);
            continue;
        }
        for (qsizetype k = 0; k < Block; ++k) {
            line = p[k] == u'\n' ? 0 : line + 1;
            scan.longLine |= line > lineLimit;
        }
        unsigned char blockAll = Plain;
        unsigned char anyBreak = 0;
        for (qsizetype k = 0; k < Block; ++k) {
            blockAll &= Latin1Classes[p[k]];
            anyBreak |= Latin1Classes[p[k]];
        }
        all &= blockAll;
        if (!(anyBreak & Break)) {
            run += Block;
            scan.longRun |= run > LongRun;
            continue;
        }
        qsizetype first = 0;
        while (!(Latin1Classes[p[first]] & Break)) ++first;
        qsizetype last = Block - 1;
        while (!(Latin1Classes[p[last]] & Break)) --last;
        scan.longRun |= run + first > LongRun;
        run = Block - 1 - last;
#endif
    }
    for (; p != end; ++p) step(*p);
    scan.needsShaping = !(all & Plain);
    return scan;
}

}  // namespace

qsizetype LongestUnbreakableRun(QStringView text)
{
    return ScanText(text).longestRun;
}

bool NeedsShaping(QStringView text)
{
    for (QChar c : text)
        if (!(ClassOf(c.unicode()) & Plain)) return true;
    return false;
}

namespace {

// Marks a block whose layout carries the format that turns shaping back on.
constexpr int ShapedBlock = 1;

// Visits the blocks from the one at `from` to the one at `to` (past the end: to the last
// block) in order, until `visit` returns false.
template <typename Visit>
void ForEachBlock(const QTextDocument& doc, int from, int to, Visit visit)
{
    const QTextBlock last = doc.findBlock(to);
    for (QTextBlock block = doc.findBlock(from); block.isValid(); block = block.next())
        if (!visit(block) || block == last) return;
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Always on: a scroll bar that appears during layout would lay the text out twice.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text always wraps; only a single character wider than the memo (a letter under
    // thousands of combining marks) could widen a line, and it is clipped instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::contentsChange, this, &Memo::onContentsChange);
    // The unshaped font is taken when the memo is polished, gets a font or its first text,
    // whichever comes first: a form that sets its own font right away then loads no font
    // for the inherited one.
}

Memo::~Memo() = default;

bool Memo::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) skipShaping();
    return QPlainTextEdit::event(event);
}

void Memo::skipShaping()
{
    // Most text is Latin (Windows-1252), which looks the same unshaped; skipping shaping
    // makes the layout of a long paragraph, redone on every keystroke, about a third
    // faster. Paragraphs that need it are shaped through their layout's format.
    if (font().styleStrategy() & QFont::PreferNoShaping) return;
    QFont f = font();
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    setFont(f);
}

void Memo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    skipShaping();
    // The shaped paragraphs follow the new font's other style flags.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (block.userState() == ShapedBlock) shapeBlock(block, true);
}

void Memo::shapeBlock(const QTextBlock& block, bool shaped) const
{
    // The format spans the whole paragraph and its break; it is set again whenever the
    // paragraph changes, so it always covers it.
    QTextBlock b = block;
    if (shaped) {
        QTextCharFormat format;
        format.setFontStyleStrategy(QFont::StyleStrategy(font().styleStrategy() & ~QFont::PreferNoShaping));
        b.layout()->setFormats({QTextLayout::FormatRange{0, b.length(), format}});
        b.setUserState(ShapedBlock);
        mayHoldShaped_ = true;
    } else if (b.userState() == ShapedBlock) {
        b.layout()->clearFormats();
        b.setUserState(-1);
    }
}

void Memo::shapeWhereNeeded(int position, int charsAdded)
{
    // Called before the document lays the changed paragraphs out. A paragraph that was
    // plain stays plain when only plain text arrived; otherwise each changed paragraph is
    // looked at as a whole. A paste or a new content has looked at its text already.
    QTextDocument* doc = document();
    const int end = std::clamp(position + charsAdded, 0, doc->characterCount() - 1);
    bool plainAdded = false;
    if (arrivingPlain_) {
        plainAdded = *arrivingPlain_;
    } else {
        QTextCursor added(doc);
        added.setPosition(std::clamp(position, 0, end));
        added.setPosition(end, QTextCursor::KeepAnchor);
        plainAdded = !NeedsShaping(added.selectedText());
    }
    if (plainAdded && replacing_) {
        mayHoldShaped_ = false;  // every paragraph is new, hence plain
        return;
    }
    // An emptied document has no paragraph left but its first, which is looked at below.
    if (doc->isEmpty() && doc->firstBlock().userState() != ShapedBlock) mayHoldShaped_ = false;
    if (plainAdded && !mayHoldShaped_) return;
    ForEachBlock(*doc, position, end, [&](const QTextBlock& block) {
        if (!plainAdded || block.userState() == ShapedBlock) shapeBlock(block, NeedsShaping(block.text()));
        return true;
    });
}

std::string Memo::text() const
{
    // The raw text keeps a no-break space (toPlainText() would make it a space); blocks
    // are separated by U+2029 and there is none after the last block, so a text that ends
    // with a line break ends with an empty block.
    return ToWindows1252(document()->toRawText());
}

std::string Memo::text(ByteFilter filter, bool& any) const
{
    return ToWindows1252(document()->toRawText(), filter, any);
}

void Memo::setText(std::string_view bytes)
{
    // A new content makes a paste on its way pointless.
    cancelPaste();
    replaceContent(FromWindows1252(bytes));
}

void Memo::replaceContent(const QString& text)
{
    skipShaping();
    // Choose the wrap mode before the text arrives, so the text is laid out once, in it.
    // The document's own changes meanwhile (it is emptied first) must not undo the choice.
    setWrapAnywhere(LongestUnbreakableRun(text) > LongRun);
    replacing_ = true;
    arrivingPlain_ = !NeedsShaping(text);
    setPlainText(text);
    arrivingPlain_.reset();
    replacing_ = false;
}

namespace {

// The format the memo takes a source's text from, by the source's formats: the UTF-8
// variant where it is offered (QMimeData::text() reads it first; some sources offer only
// it), plain text otherwise; empty when the source offers no text.
QString TextFormat(const QStringList& formats)
{
    for (const char* format : {"text/plain;charset=utf-8", "text/plain"})
        if (formats.contains(QLatin1String(format))) return QLatin1String(format);
    return {};
}

}  // namespace

bool Memo::canInsertFromMimeData(const QMimeData* source) const
{
    // Only the formats are asked, once: the data itself is fetched once, when it is pasted.
    // Another X11 program's clipboard is not asked at all (Qt would wait for its answer):
    // the paste finds out in the background.
    if (source == nullptr || isReadOnly() || pasting()) return false;
    if (ForeignX11Selection(*source)) return true;
    const BusyWait wait;
    return !TextFormat(source->formats()).isEmpty();
}

std::optional<QString> Memo::fetchText(const QMimeData& source)
{
    // Qt's own QMimeData::text() would ask for the list of formats again for every format
    // it tries, and for a second format after the first: here the list is asked once and
    // the text in one format once.
    // A source of this program's own (a copy from a memo, Qt's clipboard while the program
    // owns it) is a plain QMimeData holding the text itself: it is taken as it is, shared,
    // without a round trip through UTF-8. A source of any other class may fetch on request.
    if (typeid(source) == typeid(QMimeData)) return source.text();
    const BusyWait wait;
    const QString format = TextFormat(source.formats());
    if (format.isEmpty()) return QString();
    return QString::fromUtf8(source.data(format));
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    // The text is fetched once and inserted here: Qt's own paste asks the source again
    // and, on a clipboard or selection that nobody owns, reads a format list that is
    // empty as if it were not (a crash under X11). Nothing to paste changes nothing, a
    // selection included, and neither does a text too large for the memory there is.
    if (source == nullptr || isReadOnly() || pasting()) return;
    // Another X11 program's text is fetched past Qt, in the background: its size is known
    // before it is taken in, and the window goes on answering while it comes.
    if (const std::optional<QClipboard::Mode> mode = ForeignX11Selection(*source)) {
        if (std::unique_ptr<SelectionFetch> fetch =
                StartX11SelectionFetch(*mode, FetchBytesPerByte + PasteBytesPerCharacter))
            return beginPaste(std::move(fetch));
    }
    bool fits = true;
    try {
        std::optional<QString> text = fetchText(*source);
        if (text && text->isEmpty()) return;
        fits = text && MemoryAvailableFor(std::uint64_t(text->size()) * PasteBytesPerCharacter);
        if (fits) insertPasted(std::move(*text));
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    // The box is shown once the text is gone again.
    if (!fits) ShowOutOfMemoryBox(this);
}

void Memo::beginPaste(std::unique_ptr<SelectionFetch> fetch)
{
    fetch_ = std::move(fetch);
    connect(fetch_.get(), &SelectionFetch::finished, this, &Memo::pasteArrived);
    // From the event loop: the hold that sees Escape ends with the paste.
    hold_ = std::make_unique<InputHold>(this, [this] { QTimer::singleShot(0, this, &Memo::cancelPaste); });
    busy_ = std::make_unique<BusyWhileLoopRuns>();
}

void Memo::cancelPaste()
{
    if (fetch_ != nullptr) fetch_->cancel();
    if (arrival_ == nullptr) return;
    // Part of the text is in: the one undo step it is so far takes it out again.
    if (arrival_->at > 0) document()->undo();
    endArrival();
}

void Memo::pasteArrived()
{
    std::unique_ptr<SelectionFetch> fetch = std::move(fetch_);
    const TransferOutcome outcome = fetch->outcome();
    QString text = fetch->takeText();
    fetch.release()->release();  // it may still run the owner's transfer to its end
    bool fits = true;
    if (outcome == TransferOutcome::Text && !text.isEmpty()) {
        try {
            fits = MemoryAvailableFor(std::uint64_t(text.size()) * PasteBytesPerCharacter);
            if (fits) {
                // The wrap and the shaping are chosen for the whole text, as for any paste.
                auto [cursor, plain] = prepareInsert(text);
                arrival_ = std::make_unique<Arrival>(Arrival{std::move(text), 0, cursor, plain});
                return insertNextPiece();  // input stays held until the last piece is in
            }
        } catch (const std::bad_alloc&) {
            fits = false;
        }
    }
    text = QString();
    // What the user did meanwhile comes after the paste, then the box, if there is one.
    endArrival();
    // The box opens from the event loop, not inside the fetch's report.
    if (!fits || outcome == TransferOutcome::TooLarge) {
        QTimer::singleShot(0, this, [this] { ShowOutOfMemoryBox(this); });
    } else if (outcome == TransferOutcome::Failed) {
        // The owner stopped answering or a piece went missing: nothing has been inserted.
        QTimer::singleShot(0, this, [this] {
            const ToolkitWords& words = UsedToolkitWords();
            ShowMessageBox(this, QString::fromUtf8(words.pasteFailedTitle), QString::fromUtf8(words.pasteFailedText));
        });
    }
}

namespace {

// Where the piece of the text from `at` ends: after its last line break within `most`
// characters, or, in a line longer than that, at `most` (never between CR and LF or
// between the halves of a surrogate pair).
qsizetype PieceEnd(const QString& text, qsizetype at, qsizetype most)
{
    if (text.size() - at <= most) return text.size();
    const qsizetype limit = at + most;
    const qsizetype lastBreak = text.lastIndexOf(u'\n', limit - 1);
    if (lastBreak >= at) return lastBreak + 1;
    qsizetype end = limit;
    if (text.at(end - 1) == u'\r' || text.at(end - 1).isHighSurrogate()) --end;
    return end;
}

}  // namespace

void Memo::insertNextPiece()
{
    if (arrival_ == nullptr) return;
    Arrival& a = *arrival_;
    const qsizetype end = PieceEnd(a.text, a.at, PieceCharacters);
    try {
        const BusyCursor busy(end - a.at);
        arrivingPlain_ = a.plain;
        if (a.at == 0)
            a.cursor.beginEditBlock();
        else
            a.cursor.joinPreviousEditBlock();
        a.cursor.insertText(a.text.mid(a.at, end - a.at));
        a.cursor.endEditBlock();
        arrivingPlain_.reset();
    } catch (const std::bad_alloc&) {
        arrivingPlain_.reset();
        cancelPaste();
        QTimer::singleShot(0, this, [this] { ShowOutOfMemoryBox(this); });
        return;
    }
    a.at = end;
    if (a.at < a.text.size()) {
        QTimer::singleShot(0, this, &Memo::insertNextPiece);
        return;
    }
    setTextCursor(a.cursor);  // also scrolls the cursor into view
    endArrival();
}

void Memo::endArrival()
{
    arrival_.reset();
    busy_.reset();
    // What the user did meanwhile comes after the paste.
    if (std::unique_ptr<InputHold> hold = std::move(hold_)) hold->release();
}

std::pair<QTextCursor, bool> Memo::prepareInsert(const QString& text)
{
    skipShaping();
    // One look at the text gives both its longest run and whether it needs shaping. A run
    // can also grow across the edges of the paste, joining the runs next to it; the
    // changed paragraphs are not looked at again.
    const PasteScan scan = ScanPaste(text, CachedLayoutLength - 1);
    pastedLinesShort_ = !scan.longLine;
    QTextCursor cursor = textCursor();
    if (!wrapAnywhere_ && (scan.longRun || joinedRun(cursor, text) > LongRun)) setWrapAnywhere(true);
    return {cursor, !scan.needsShaping};
}

void Memo::insertPasted(QString text)
{
    const BusyCursor busy(text.size());
    auto [cursor, plain] = prepareInsert(text);
    arrivingPlain_ = plain;
    arrivingShortLines_ = pastedLinesShort_;
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    arrivingPlain_.reset();
    arrivingShortLines_ = false;
    setTextCursor(cursor);  // also scrolls the cursor into view
}

void Memo::keyPressEvent(QKeyEvent* event)
{
    skipShaping();
    // Ctrl+Y redoes, as on Windows, beside the platform's own redo key (Ctrl+Shift+Z).
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

qsizetype Memo::runNextTo(int position, int step) const
{
    // Counts no further than a run that is too long already. Block breaks are break
    // opportunities, so the count stays in the paragraph.
    const QTextDocument* doc = document();
    const int last = doc->characterCount() - 1;
    qsizetype run = 0;
    for (int p = step < 0 ? position - 1 : position; p >= 0 && p <= last && run <= LongRun; p += step) {
        if (ClassOf(doc->characterAt(p).unicode()) & Break) break;
        ++run;
    }
    return run;
}

qsizetype Memo::joinedRun(const QTextCursor& cursor, QStringView text) const
{
    // The runs that end at the selection's start and begin at its end join the pasted
    // text's first and last runs, or all three one run when the text has no break.
    const auto isBreak = [](QChar c) { return (ClassOf(c.unicode()) & Break) != 0; };
    const qsizetype before = runNextTo(cursor.selectionStart(), -1);
    const qsizetype after = runNextTo(cursor.selectionEnd(), +1);
    const auto first = std::find_if(text.begin(), text.end(), isBreak);
    if (first == text.end()) return before + text.size() + after;
    const auto last = std::find_if(text.rbegin(), text.rend(), isBreak);
    return std::max(before + (first - text.begin()), (last - text.rbegin()) + after);
}

QMimeData* Memo::createMimeDataFromSelection() const
{
    // Plain text only, as the memo holds it: a no-break space stays one (Qt's rich copy
    // makes it a space) and no HTML is built for a large selection.
    auto* data = new QMimeData;
    data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    return data;
}

void Memo::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    shapeWhereNeeded(position, charsAdded);
    keepLongLayouts(position, charsAdded);
    // A paste or a new content has chosen the wrap mode for its text already.
    if (replacing_ || arrivingPlain_) return;
    if (doc->isEmpty()) {
        // Emptied by clear() or setText(""): nothing left that needs wrapping anywhere.
        // An emptiness that undo could refill keeps the mode (the refilled run would
        // otherwise be laid out word by word first).
        if (!doc->isUndoAvailable() && !doc->isRedoAvailable()) setWrapAnywhere(false);
        return;
    }
    Q_UNUSED(charsRemoved);
    if (wrapAnywhere_) return;
    // Only the blocks an edit touched can have grown a long run. Once wrapping anywhere
    // the memo stays so until its whole content is replaced: an undo could bring a
    // removed run back.
    ForEachBlock(*doc, position, position + charsAdded, [this](const QTextBlock& block) {
        if (LongestUnbreakableRun(block.text()) <= LongRun) return true;
        setWrapAnywhere(true);
        return false;
    });
}

void Memo::keepLongLayouts(int position, int charsAdded)
{
    // Qt drops a paragraph's layout after laying it out, so the cursor and the next paint
    // lay a long paragraph out again: a keystroke in a megabyte paragraph would pay for
    // it two or three times. An editable memo keeps the layout of its long paragraphs
    // (about 34 bytes a character); a read-only one is laid out only when it is shown.
    // The document reports the change before it lays the paragraph out, so the first
    // layout is kept already.
    if (isReadOnly()) return;
    const auto keep = [](const QTextBlock& block) {
        if (block.length() > CachedLayoutLength && block.layout() != nullptr) block.layout()->setCacheEnabled(true);
        return true;
    };
    // A paste whose lines are all short makes long paragraphs only where it joins the text
    // around it: at its first and its last paragraph.
    if (arrivingShortLines_) {
        const QTextBlock first = document()->findBlock(position);
        QTextBlock last = document()->findBlock(position + charsAdded);
        if (!last.isValid()) last = document()->lastBlock();
        if (first.isValid()) keep(first);
        if (last.isValid() && last != first) keep(last);
        return;
    }
    ForEachBlock(*document(), position, position + charsAdded, keep);
}

void Memo::setWrapAnywhere(bool on)
{
    if (on == wrapAnywhere_) return;
    wrapAnywhere_ = on;
    setWordWrapMode(on ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace led
