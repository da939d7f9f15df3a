#pragma once

#include <QAbstractScrollArea>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace led {

// A read-only memo: shows a Windows-1252 text in the look of a disabled Memo (frame, margins,
// vertical scroll bar always on, the text wrapped at the widget's width), but lays out and
// paints only the lines in view.
//
// Why a piece of its own rather than a mode of Memo: a Memo is a QPlainTextEdit, and even a
// read-only one keeps the text in a QTextDocument that it shapes and lays out as a whole,
// once when the text is set and once more for the cursor before the first paint. A text that
// is only shown needs no document, cursor or undo history: this widget keeps the bytes it was
// given and, for texts of letters, digits, umlauts, ß, the euro sign, the space and the double
// quote (all a cleaned text holds), computes the line breaks in one linear pass from the
// advance of each character, with no shaping. The breaks, the wrap mode (wrapping anywhere
// once a run without a break opportunity is longer than LongRun), the trailing spaces
// that hang past the right edge, the document margin and the scrolling by lines are those a
// Memo of the same width and font shows. A paragraph holding any other character is broken
// by Qt's own text layout, so it wraps exactly as in a Memo too, only at Qt's cost.
//
// Not kept from a Memo: selecting and copying with the mouse, the context menu, zooming with
// Ctrl and the wheel, the text cursor and its key bindings (the arrows, Page Up and Page Down
// scroll, as the scroll bar does). There is no horizontal scroll bar: wrapped lines fit.
//
// Screen readers see a read-only multi-line text: the whole text, its length, its shown lines
// and where each character is (one character of the text is one byte of text()); a new text
// is told to them as a change of the text.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    // The whole content as Windows-1252 bytes, exactly as a Memo would give it back: every
    // line break is CR LF, the five bytes Windows-1252 leaves undefined are gone. A text set
    // without line breaks or undefined bytes comes back unchanged, without a copy.
    const std::string& text() const { return bytes_; }

    // Replaces the content with the Windows-1252 bytes; CR LF (or a lone CR or LF) starts a
    // new line. Scrolls back to the top.
    void setText(std::string_view bytes);

    // Empties the view and scrolls back to the top.
    void clear();

    // True while the text wraps anywhere rather than at word boundaries.
    bool wrapsAnywhere() const { return wrapAnywhere_; }

    // Number of lines as shown at the current width: every paragraph has at least one.
    int lineCount() const { return static_cast<int>(lineStart_.size()); }

    // The bytes of one shown line, 0 being the first: its trailing spaces included, the line
    // break that ends its paragraph not.
    std::string_view lineText(int line) const;

    // The shown line that holds byte `offset` of text(), 0 being the first; the last line for
    // an offset at or past the end.
    int lineAt(std::size_t offset) const;

    // Where byte `offset` of text() is drawn, in the viewport's coordinates, also when it is
    // scrolled out of view: its cell on its shown line, a line high. A line break's CR and LF
    // and the end of the text are an empty cell at the end of their line.
    QRect characterRect(std::size_t offset) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The heights of a line of the font, as Qt's text layout counts them.
    struct LineMetrics {
        qreal lineHeight = 0;     // the height of a line as laid out (a whole number of pixels)
        qreal naturalHeight = 0;  // the line's own height, which scrolling counts to
        qreal lineStep = 0;       // from one line's top to the next one's
    };
    // Per-character metrics of the font in 1/64 pixel, as Qt's text layout counts them.
    struct Advances {
        std::int32_t advance[256] = {};
        bool linear = false;     // whether the linear pass may break paragraphs of plain characters
        std::int32_t every = 0;  // the advance of every plain character, in a fixed-pitch font; else 0
    };

    void replaceContent(std::string_view bytes);
    // The font's metrics are measured when first needed after each font change: measuring
    // the advances loads a hinted glyph for every plain character, which an empty view never
    // needs.
    void takeFont();
    const LineMetrics& lineMetrics() const;
    const Advances& advances() const;
    bool allPlainInFont() const;
    void relayout();
    void breakParagraph(std::size_t begin, std::size_t end, std::int64_t width);
    void breakParagraphWithQt(std::size_t begin, std::size_t end, qreal width);
    std::size_t paragraphEnd(std::size_t paragraph) const;
    std::size_t paragraphOfLine(int line) const;
    int linesIn(std::size_t paragraph) const;
    qreal blockHeight(std::size_t paragraph) const;
    qreal verticalOffset(std::size_t paragraph, int line) const;
    qreal verticalOffset() const;
    void adjustScrollBars();
    void setTopLine(int visualTopLine, int dx = 0);
    void setTopBlock(std::size_t paragraph, int line, int dx = 0);
    void pageUpDown(bool down);
    void onScrollAction(int action);

    std::string bytes_;
    std::vector<std::size_t> paragraphStart_{0};  // byte offset where each paragraph starts
    std::vector<bool> paragraphPlain_{true};      // whether each holds only characters the pass knows
    std::vector<int> paragraphFirstLine_{0, 1};   // first line of each paragraph, then the count
    std::vector<std::size_t> lineStart_{0};       // byte offset where each shown line starts
    bool wrapAnywhere_ = false;
    int layoutWidth_ = 0;  // the viewport width the lines were broken for; 0: not yet shown
    QFont layoutFont_;
    mutable std::optional<LineMetrics> lineMetrics_;  // empty: not measured for layoutFont_ yet
    mutable std::optional<Advances> advances_;
    std::size_t topBlock_ = 0;  // the paragraph and line at the top of the view
    int topLine_ = 0;
    qreal topLineFracture_ = 0;
};

}  // namespace led
