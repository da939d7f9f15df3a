#include "toolkit/text_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <limits>

#include "conversion/byte_sets.h"
#include "conversion/character_classes.h"
#include "conversion/line_breaking.h"
#include "toolkit/cp1252.h"
#include "toolkit/read_only_accessible_text.h"
#include "toolkit/text_layout_limits.h"

namespace led {
namespace {

// The margin a Memo's document keeps around its text, in pixels.
constexpr int Margin = 4;

// The widest line Qt's text layout accepts, in pixels (its fixed-point maximum).
constexpr qreal MaxLineWidth = qreal(INT_MAX / 256);

// The characters whose line breaks the linear pass knows, those of a cleaned text: between two
// of them a line may break only after a space or between two euro signs.
bool IsPlainCharacter(unsigned char b)
{
    return IsCleanTextCharacter(b);
}

bool IsUndefinedByte(unsigned char b)
{
    return IsUndefinedCp1252Byte(b);
}

QChar CharacterOf(unsigned char b)
{
    return QChar(Cp1252Character(b));
}

// The plain characters in the order of their bytes.
QString PlainCharacters()
{
    QString all;
    for (int b = 0; b < 256; ++b)
        if (IsPlainCharacter(static_cast<unsigned char>(b))) all += CharacterOf(static_cast<unsigned char>(b));
    return all;
}

// What the one pass over a new text notes of each byte.
enum ByteClass : unsigned char {
    EndsRun = 1,        // ends a run without a break opportunity, as Memo counts them
    Dropped = 2,        // undefined in Windows-1252; a Memo drops it
    LineBreakByte = 4,  // CR or LF
    NotPlain = 8,       // outside the characters the linear pass knows
};

struct ByteClasses {
    unsigned char of[256] = {};
    ByteClasses()
    {
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            unsigned char k = IsPlainCharacter(c) ? 0 : NotPlain;
            if (IsBreakOpportunity(c)) k |= EndsRun;
            if (c == '\r' || c == '\n') k |= LineBreakByte;
            if (IsUndefinedByte(c)) k |= Dropped;
            of[b] = k;
        }
    }
};

const unsigned char* Classes()
{
    static const ByteClasses table;
    return table.of;
}

// What the one pass over a new text notes: the classes of the bytes it holds, and whether
// it has a run without a break opportunity longer than LongRun (dropped bytes do not count,
// as the Memo never sees them).
struct TextScan {
    unsigned seen = 0;
    bool longRun = false;
};

#ifdef LED_BYTE_SETS_SSSE3

constexpr ByteSetTables PlainBytes = MakeByteSetTables(IsCleanTextCharacter);

// A plain byte is neither dropped nor a line break, and the only one that ends a run is the
// space: the scan of a block of them needs only where its spaces are.
static_assert(IsCleanTextCharacter(' ') && !IsCleanTextCharacter('-') && !IsCleanTextCharacter('\t') &&
              !IsCleanTextCharacter('\r') && !IsCleanTextCharacter('\n'));

// Scans blocks of 16 plain bytes from s[i] on, as the byte-by-byte scan would, and stops at
// the first block holding any other byte or with fewer than 16 bytes left. Returns where it
// stopped.
__attribute__((target("ssse3"))) std::size_t ScanPlainBlocks(const unsigned char* s, std::size_t i, std::size_t n,
                                                             TextScan& scan, std::size_t& run)
{
    constexpr auto Longest = static_cast<std::size_t>(LongRun);
    static_assert(16 <= Longest);
    const ByteSet plain = LoadByteSet(PlainBytes);
    const __m128i space = _mm_set1_epi8(' ');
    unsigned spaces = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (ByteSetMask(x, plain) != 0xFFFF) break;
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, space)));
        spaces |= mask;
        if (mask == 0) {
            run += 16;
            scan.longRun |= run > Longest;
            continue;
        }
        scan.longRun |= run + static_cast<std::size_t>(std::countr_zero(mask)) > Longest;
        run = static_cast<std::size_t>(std::countl_zero(mask << 16));
    }
    if (spaces != 0) scan.seen |= EndsRun;
    return i;
}

#endif

TextScan ScanBytes(std::string_view bytes)
{
    const unsigned char* classes = Classes();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    constexpr auto Longest = static_cast<std::size_t>(LongRun);
    TextScan scan;
    std::size_t run = 0;
    const auto step = [&](unsigned char b) {
        const unsigned k = classes[b];
        scan.seen |= k;
        run = (run + ((k & Dropped) == 0 ? 1 : 0)) & ((k & EndsRun) != 0 ? 0 : ~std::size_t{0});
        scan.longRun |= run > Longest;
    };
    // Blocks of bytes are looked at as a whole: a run inside a block is shorter than LongRun,
    // so only the runs across a block's edges are counted. A block with a dropped byte goes
    // byte by byte.
    constexpr std::size_t Block = 64;
    static_assert(Block <= Longest);
    std::size_t i = 0;
    for (; i + Block <= n; i += Block) {
#ifdef LED_BYTE_SETS_SSSE3
        // Runs of plain bytes (all a cleaned text holds) sixteen at a time; a block of 64
        // from where they stop.
        if (HasSsse3()) {
            i = ScanPlainBlocks(s, i, n, scan, run);
            if (i + Block > n) break;
        }
#endif
        const unsigned char* b = s + i;
        unsigned blockSeen = 0;
        for (std::size_t k = 0; k < Block; ++k) blockSeen |= classes[b[k]];
        if ((blockSeen & Dropped) != 0) {
            for (std::size_t k = 0; k < Block; ++k) step(b[k]);
            continue;
        }
        scan.seen |= blockSeen;
        if ((blockSeen & EndsRun) == 0) {
            run += Block;
            scan.longRun |= run > Longest;
            continue;
        }
        std::size_t first = 0;
        while ((classes[b[first]] & EndsRun) == 0) ++first;
        std::size_t last = Block - 1;
        while ((classes[b[last]] & EndsRun) == 0) --last;
        scan.longRun |= run + first > Longest;
        run = Block - 1 - last;
    }
    for (; i < n; ++i) step(s[i]);
    return scan;
}

// The bytes as a screen reader's text, one character for each byte: a line break stays CR LF.
QString AccessibleCharacters(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t cr = std::min(bytes.find('\r', from), bytes.size());
        out += FromWindows1252(bytes.substr(from, cr - from));
        if (cr < bytes.size()) out += QLatin1Char('\r');
        from = cr + 1;
    }
    return out;
}

// What a screen reader learns of a text view: like a read-only memo, a multi-line text whose
// value is the whole text, with the text interface over it: character k is byte k of the
// text, and lines are the shown lines, each with the line break that ends it.
class TextViewAccessible : public QAccessibleWidget, public ReadOnlyAccessibleText {
public:
    explicit TextViewAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    const TextView* view() const { return static_cast<const TextView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return FromWindows1252(view()->text());
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const std::string& bytes = view()->text();
        const auto start = static_cast<std::size_t>(qBound(0, startOffset, characterCount()));
        const auto end = static_cast<std::size_t>(qBound(int(start), endOffset, characterCount()));
        return AccessibleCharacters(std::string_view(bytes).substr(start, end - start));
    }

    int characterCount() const override
    {
        return static_cast<int>(std::min<std::size_t>(view()->text().size(), std::numeric_limits<int>::max()));
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        return lineText(lineOf(offset), startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return lineText(lineOf(offset) - 1, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
        return lineText(lineOf(offset) + 1, startOffset, endOffset);
    }

    // In screen coordinates, as Qt's own text controls answer.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset > characterCount()) return {};
        const QRect r = view()->characterRect(static_cast<std::size_t>(offset));
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

private:
    int lineOf(int offset) const { return view()->lineAt(static_cast<std::size_t>(std::max(0, offset))); }

    // Line `line` with the line break after it, or nothing (both offsets -1) before the first
    // or after the last.
    QString lineText(int line, int* startOffset, int* endOffset) const
    {
        const TextView* v = view();
        if (line < 0 || line >= v->lineCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        const std::string& bytes = v->text();
        const std::size_t start = static_cast<std::size_t>(v->lineText(line).data() - bytes.data());
        const std::size_t end = line + 1 < v->lineCount()
                                    ? static_cast<std::size_t>(v->lineText(line + 1).data() - bytes.data())
                                    : bytes.size();
        *startOffset = static_cast<int>(start);
        *endOffset = static_cast<int>(end);
        return AccessibleCharacters(std::string_view(bytes).substr(start, end - start));
    }
};

QAccessibleInterface* TextViewAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("led::TextView") && object != nullptr && object->isWidgetType())
        return new TextViewAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

QTextOption LayoutOption(bool anywhere)
{
    // A Memo's document: left aligned, tab stops every 80 pixels, no flags.
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setTabStopDistance(80);
    option.setWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the probe's text out as one line, as wide as any text, the way the view lays out a
// line; the line lives as long as the probe.
QTextLine LayOutProbeLine(QTextLayout& probe)
{
    probe.setTextOption(LayoutOption(false));
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(MaxLineWidth);
    probe.endLayout();
    return line;
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    static const bool accessible = (QAccessible::installFactory(TextViewAccessibleFactory), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TextView::onScrollAction);
    takeFont();
    relayout();
}

void TextView::setText(std::string_view bytes)
{
    // As a Memo's new text: the view returns to the top by one scroll step, measured against
    // the emptied document (one line), which keeps a fraction of a pixel (see setTopBlock).
    if (topBlock_ != 0 || topLine_ != 0) {
        qreal fraction = 0;
        if (topBlock_ == 0 && viewport()->updatesEnabled() && viewport()->isVisible()) {
            const qreal realDy = (topLine_ == 1 ? lineMetrics().naturalHeight : 0) + topLineFracture_ + Margin;
            const int dy = static_cast<int>(realDy);
            if (dy != 0) fraction = realDy - dy;
        }
        topBlock_ = 0;
        topLine_ = 0;
        topLineFracture_ = fraction;
    }
    replaceContent(bytes);
}

void TextView::clear()
{
    // As a Memo's clear(): straight back to the top.
    topBlock_ = 0;
    topLine_ = 0;
    topLineFracture_ = 0;
    replaceContent({});
}

void TextView::replaceContent(std::string_view bytes)
{
    // Screen readers learn of the new text as a change of the whole text.
    const bool tell = QAccessible::isActive();
    const QString removed = tell ? AccessibleCharacters(bytes_) : QString();
    // One pass notes whether a run is too long to wrap at word boundaries and whether the
    // bytes can be kept as they are.
    const TextScan scan = ScanBytes(bytes);
    const unsigned seen = scan.seen;
    wrapAnywhere_ = scan.longRun;
    const unsigned char* classes = Classes();
    bytes_.clear();
    paragraphStart_.assign(1, 0);
    paragraphPlain_.clear();
    if ((seen & (Dropped | LineBreakByte)) == 0) {
        bytes_.assign(bytes);
        paragraphPlain_.push_back((seen & NotPlain) == 0);
    } else {
        bytes_.reserve(bytes.size() + bytes.size() / 8);
        unsigned paragraphSeen = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            const unsigned k = classes[b];
            if ((k & LineBreakByte) != 0) {
                if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
                bytes_ += "\r\n";
                paragraphStart_.push_back(bytes_.size());
                paragraphPlain_.push_back((paragraphSeen & NotPlain) == 0);
                paragraphSeen = 0;
            } else if ((k & Dropped) == 0) {
                bytes_.push_back(static_cast<char>(b));
                paragraphSeen |= k;
            }
        }
        paragraphPlain_.push_back((paragraphSeen & NotPlain) == 0);
    }
    relayout();
    adjustScrollBars();
    viewport()->update();
    if (tell) {
        QAccessibleTextUpdateEvent changed(this, 0, removed, AccessibleCharacters(bytes_));
        QAccessible::updateAccessibility(&changed);
    }
}

QRect TextView::characterRect(std::size_t offset) const
{
    offset = std::min(offset, bytes_.size());
    const int line = lineAt(offset);
    const std::size_t paragraph = paragraphOfLine(line);
    // The line's top as painted: from the top of the view, paragraph by paragraph.
    qreal y = -verticalOffset();
    for (std::size_t p = topBlock_; p < paragraph; ++p) y += blockHeight(p);
    for (std::size_t p = paragraph; p < topBlock_; ++p) y -= blockHeight(p);
    y += (line - paragraphFirstLine_[paragraph]) * lineMetrics().lineStep;
    const std::string_view shown = lineText(line);
    const std::size_t at = std::min(offset - lineStart_[static_cast<std::size_t>(line)], shown.size());
    QTextLayout layout(FromWindows1252(shown), layoutFont_, viewport());
    layout.setTextOption(LayoutOption(wrapAnywhere_));
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    laid.setLeadingIncluded(true);
    laid.setLineWidth(MaxLineWidth);
    layout.endLayout();
    const qreal left = laid.cursorToX(static_cast<int>(at));
    const qreal right = at < shown.size() ? laid.cursorToX(static_cast<int>(at + 1)) : left;
    return QRectF(Margin + left, y, right - left, lineMetrics().lineHeight).toRect();
}

std::string_view TextView::lineText(int line) const
{
    if (line < 0 || line >= lineCount()) return {};
    const std::size_t paragraph = paragraphOfLine(line);
    const std::size_t start = lineStart_[static_cast<std::size_t>(line)];
    const std::size_t end = line + 1 < paragraphFirstLine_[paragraph + 1]
                                ? lineStart_[static_cast<std::size_t>(line) + 1]
                                : paragraphEnd(paragraph);
    return std::string_view(bytes_).substr(start, end - start);
}

int TextView::lineAt(std::size_t offset) const
{
    const auto after = std::upper_bound(lineStart_.begin(), lineStart_.end(), offset);
    return std::max(0, static_cast<int>(after - lineStart_.begin()) - 1);
}

std::size_t TextView::paragraphEnd(std::size_t paragraph) const
{
    return paragraph + 1 < paragraphStart_.size() ? paragraphStart_[paragraph + 1] - 2 : bytes_.size();
}

std::size_t TextView::paragraphOfLine(int line) const
{
    const auto it = std::upper_bound(paragraphFirstLine_.begin(), paragraphFirstLine_.end() - 1, line);
    return static_cast<std::size_t>(it - paragraphFirstLine_.begin()) - 1;
}

int TextView::linesIn(std::size_t paragraph) const
{
    return paragraphFirstLine_[paragraph + 1] - paragraphFirstLine_[paragraph];
}

void TextView::takeFont()
{
    // A Memo skips shaping (see Memo); the lines must be measured and drawn as it draws them.
    layoutFont_ = font();
    layoutFont_.setStyleStrategy(QFont::StyleStrategy(layoutFont_.styleStrategy() | QFont::PreferNoShaping));
    lineMetrics_.reset();
    advances_.reset();
}

bool TextView::allPlainInFont() const
{
    // Looks the characters up in the font's own character map, without loading a glyph.
    const QRawFont raw = QRawFont::fromFont(layoutFont_);
    const QString all = PlainCharacters();
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    return raw.isValid() && glyphs.size() == all.size() && !glyphs.contains(0u);
}

const TextView::LineMetrics& TextView::lineMetrics() const
{
    if (lineMetrics_) return *lineMetrics_;
    // A line of the plain characters. When the font holds them all, every one comes from the
    // font itself, and one of them gives the line the same heights as all of them.
    QTextLayout probe(allPlainInFont() ? QStringLiteral("H") : PlainCharacters(), layoutFont_, viewport());
    const QTextLine line = LayOutProbeLine(probe);
    LineMetrics m;
    m.lineHeight = line.height();
    m.naturalHeight = line.naturalTextRect().height();
    m.lineStep = line.height() + (line.leading() < 0 ? qCeil(line.leading()) : 0);
    return lineMetrics_.emplace(m);
}

const TextView::Advances& TextView::advances() const
{
    if (advances_) return *advances_;
    Advances m;
    const QFontMetricsF fm(layoutFont_, viewport());
    // The linear pass needs each character's own advance and no glyph reaching past it (Qt
    // would count such an overhang at the end of a line); otherwise Qt breaks every line.
    bool usable = true;
    QString all;
    std::int64_t sum = 0;
    for (int b = 0; b < 256; ++b) {
        if (!IsPlainCharacter(static_cast<unsigned char>(b))) continue;
        const QChar c = CharacterOf(static_cast<unsigned char>(b));
        m.advance[b] = static_cast<std::int32_t>(qRound(fm.horizontalAdvance(c) * 64));
        sum += m.advance[b];
        all += c;
        if (!fm.inFont(c) || fm.rightBearing(c) < 0) usable = false;
    }
    QTextLayout probe(all, layoutFont_, viewport());
    const QTextLine line = LayOutProbeLine(probe);
    if (qRound64(line.cursorToX(static_cast<int>(all.size())) * 64) != sum) usable = false;
    m.linear = usable;
    m.every = m.advance[' '];
    for (int b = 0; b < 256; ++b)
        if (IsPlainCharacter(static_cast<unsigned char>(b)) && m.advance[b] != m.every) m.every = 0;
    return advances_.emplace(m);
}

void TextView::relayout()
{
    // As a Memo's document: a width of 0 (never shown) does not wrap.
    const qreal available = (layoutWidth_ > 0 ? qreal(layoutWidth_) : qreal(INT_MAX)) - 2 * Margin;
    const auto width = static_cast<std::int64_t>(qBound(qreal(0), available, MaxLineWidth) * 64);
    lineStart_.clear();
    paragraphFirstLine_.clear();
    for (std::size_t p = 0; p < paragraphStart_.size(); ++p) {
        paragraphFirstLine_.push_back(static_cast<int>(lineStart_.size()));
        const std::size_t begin = paragraphStart_[p];
        const std::size_t end = paragraphEnd(p);
        if (begin == end)
            lineStart_.push_back(begin);  // an empty paragraph is one empty line
        else if (paragraphPlain_[p] && advances().linear)
            breakParagraph(begin, end, width);
        else
            breakParagraphWithQt(begin, end, available);
    }
    paragraphFirstLine_.push_back(static_cast<int>(lineStart_.size()));
    // Every paragraph has a line, and the lines start in order: lineAt() and lineText() rely
    // on it.
    Q_ASSERT(paragraphFirstLine_.size() == paragraphStart_.size() + 1);
    Q_ASSERT(lineStart_.size() >= paragraphStart_.size() && std::is_sorted(lineStart_.begin(), lineStart_.end()));
}

void TextView::breakParagraph(std::size_t begin, std::size_t end, std::int64_t width)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes_.data());
    BreakParagraph(s, begin, end, width, wrapAnywhere_, advances().advance, lineStart_, advances().every);
}

void TextView::breakParagraphWithQt(std::size_t begin, std::size_t end, qreal width)
{
    // Within a paragraph every byte is one character (no line breaks, no undefined bytes).
    QTextLayout layout(FromWindows1252(std::string_view(bytes_).substr(begin, end - begin)), layoutFont_, viewport());
    layout.setTextOption(LayoutOption(wrapAnywhere_));
    layout.beginLayout();
    const std::size_t before = lineStart_.size();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(Margin, 0));
        lineStart_.push_back(begin + static_cast<std::size_t>(line.textStart()));
    }
    layout.endLayout();
    if (lineStart_.size() == before) lineStart_.push_back(begin);
}

qreal TextView::blockHeight(std::size_t paragraph) const
{
    // A paragraph's lines, and the bottom margin below the last paragraph.
    const qreal lines = (linesIn(paragraph) - 1) * lineMetrics().lineStep + lineMetrics().lineHeight;
    return lines + (paragraph + 1 == paragraphStart_.size() ? Margin : 0);
}

qreal TextView::verticalOffset(std::size_t paragraph, int line) const
{
    // As a Memo scrolls: a line at the top sits just below the natural bottom of the line
    // before it; the top margin shows only above the very first line.
    qreal offset = line > 0 ? (line - 1) * lineMetrics().lineStep + lineMetrics().naturalHeight : 0;
    if (paragraph == 0 && line == 0) offset -= Margin;
    return offset;
}

qreal TextView::verticalOffset() const
{
    return verticalOffset(topBlock_, topLine_) + topLineFracture_;
}

void TextView::adjustScrollBars()
{
    // The range counts lines: the last value shows the last line with every line that fits
    // above it in full, the page is the number of lines seen from the bottom.
    QScrollBar* bar = verticalScrollBar();
    const int count = lineCount();
    int maximum = 0;
    int page = 0;
    if (isVisible()) {
        const qreal visible = viewport()->rect().height() - Margin - 1;
        qreal y = 0;
        int fromBottom = 0;
        for (std::size_t p = paragraphStart_.size(); p-- > 0;) {
            y += blockHeight(p);
            const int lines = linesIn(p);
            if (y > visible) {
                int line = 0;
                while (line < lines && line * lineMetrics().lineStep < y - visible) ++line;
                if (line < lines) fromBottom += lines - line;
                break;
            }
            fromBottom += lines;
        }
        maximum = std::max(0, count - fromBottom);
        page = fromBottom;
    } else {
        maximum = std::max(0, count - 1);
        const int spacing = QFontMetrics(layoutFont_, viewport()).lineSpacing();
        page = spacing != 0 ? viewport()->height() / spacing : 0;
    }
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setValue(paragraphFirstLine_[topBlock_] + topLine_);
    setTopLine(bar->value());
}

void TextView::setTopLine(int visualTopLine, int dx)
{
    const std::size_t paragraph = paragraphOfLine(std::clamp(visualTopLine, 0, lineCount() - 1));
    setTopBlock(paragraph, visualTopLine - paragraphFirstLine_[paragraph], dx);
}

void TextView::setTopBlock(std::size_t paragraph, int line, int dx)
{
    line = std::max(0, line);
    QScrollBar* bar = verticalScrollBar();
    const int newTopLine = paragraphFirstLine_[paragraph] + line;
    const int maxTopLine = bar->maximum();
    if (newTopLine > maxTopLine) {
        paragraph = paragraphOfLine(std::clamp(maxTopLine, 0, lineCount() - 1));
        line = maxTopLine - paragraphFirstLine_[paragraph];
    }
    bar->setValue(newTopLine);
    if (dx == 0 && paragraph == topBlock_ && line == topLine_) return;
    if (viewport()->updatesEnabled() && viewport()->isVisible()) {
        // Scroll by whole pixels; the fraction is kept so that what is painted next lines up
        // with what was moved.
        const qreal blockTop =
            (paragraphFirstLine_[paragraph] - paragraphFirstLine_[topBlock_]) * lineMetrics().lineStep;
        const qreal realDy = -blockTop + verticalOffset() - verticalOffset(paragraph, line);
        const int dy = static_cast<int>(realDy);
        topLineFracture_ = realDy - dy;
        topBlock_ = paragraph;
        topLine_ = line;
        bar->setValue(paragraphFirstLine_[paragraph] + line);
        if (dx != 0 || dy != 0) {
            viewport()->scroll(dx, dy);
        } else {
            viewport()->update();
            topLineFracture_ = 0;
        }
    } else {
        topBlock_ = paragraph;
        topLine_ = line;
        topLineFracture_ = 0;
    }
}

void TextView::onScrollAction(int action)
{
    if (action == QAbstractSlider::SliderPageStepAdd)
        pageUpDown(true);
    else if (action == QAbstractSlider::SliderPageStepSub)
        pageUpDown(false);
}

void TextView::pageUpDown(bool down)
{
    // A page as a Memo turns it: down to the first line that did not fit in full, up so that
    // the old top line is the first below the new page.
    const qreal top = verticalOffset();
    const qreal height = viewport()->rect().height();
    const std::size_t last = paragraphStart_.size() - 1;
    std::size_t block = topBlock_;
    if (down) {
        const qreal bottom = top + height;
        qreal h = 0;
        qreal blockH = blockHeight(block);
        while (h + blockH <= bottom) {
            if (block == last) return;  // at the end: the scroll bar's own page step applies
            h += blockH;
            ++block;
            blockH = blockHeight(block);
        }
        const qreal diff = bottom - h;
        const int lines = linesIn(block);
        int line = 0;
        while (line < lines - 1 && !(line * lineMetrics().lineStep + lineMetrics().naturalHeight > diff)) ++line;
        setTopBlock(block, line);
    } else {
        const qreal pageTop = top - height;
        qreal h = 0;
        while (h >= pageTop && block > 0) {
            --block;
            h -= blockHeight(block);
        }
        const qreal diff = pageTop - h;
        const int lines = linesIn(block);
        int line = 0;
        while (line < lines && line * lineMetrics().lineStep < diff) ++line;
        if (line == lines) {
            if (block < last && block + 1 != topBlock_) {
                ++block;
                line = 0;
            } else {
                --line;
            }
        }
        setTopBlock(block, line);
    }
}

void TextView::scrollContentsBy(int dx, int /*dy*/)
{
    setTopLine(verticalScrollBar()->value(), dx);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) {
        layoutWidth_ = viewport()->width();
        relayout();
    }
    adjustScrollBars();
}

void TextView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    adjustScrollBars();
}

void TextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        takeFont();
        relayout();
        adjustScrollBars();
        viewport()->update();
    }
}

void TextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QRect area = event->rect();
    // As a Memo, keep the right margin clean (but for a cursor's width).
    area.setRight(std::min(area.right(), viewport()->width() - Margin + 1));
    painter.setClipRect(area);
    painter.setPen(palette().text().color());
    const QTextOption option = LayoutOption(wrapAnywhere_);
    const qreal viewHeight = viewport()->height();
    qreal y = -verticalOffset();
    for (std::size_t p = topBlock_; p < paragraphStart_.size(); ++p) {
        const int first = paragraphFirstLine_[p];
        const int lines = linesIn(p);
        for (int i = p == topBlock_ ? std::max(0, topLine_ - 1) : 0; i < lines; ++i) {
            const qreal lineTop = y + i * lineMetrics().lineStep;
            if (lineTop > area.bottom()) break;
            if (lineTop + lineMetrics().lineHeight < area.top()) continue;
            QTextLayout layout(FromWindows1252(lineText(first + i)), layoutFont_, viewport());
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLeadingIncluded(true);
            line.setLineWidth(MaxLineWidth);
            line.setPosition(QPointF(Margin, 0));
            layout.endLayout();
            layout.draw(&painter, QPointF(0, lineTop));
        }
        y += blockHeight(p);
        if (y > viewHeight) break;
    }
}

}  // namespace led
