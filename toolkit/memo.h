#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>

namespace led {

// A multi-line text control whose text is read and written as Windows-1252 bytes with
// CR LF line breaks. Tab moves the focus; long lines wrap at the control's width, at word
// boundaries, or anywhere once the text holds a run too long to break at a word; the
// vertical scroll bar is always shown.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    // The whole content as Windows-1252 bytes; every line break is CR LF, a text that ends
    // with a line break ends with CR LF, an empty memo gives "".
    std::string text() const;

    // Replaces the content with the Windows-1252 bytes; CR LF (or a lone CR or LF) starts a
    // new line. Clears the undo history.
    void setText(std::string_view bytes);

    // Replaces the content with the lines, each followed by a line break, so the text ends
    // with CR LF.
    void setLines(const QStringList& lines);

    // True while the memo wraps anywhere rather than at word boundaries.
    bool wrapsAnywhere() const { return wrapAnywhere_; }

    // Runs without a break opportunity longer than this many characters switch the memo
    // to wrapping anywhere: Qt's word-boundary wrap costs time in proportion to the length
    // of such a run for every character of it.
    static constexpr qsizetype kLongRun = 256;

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

private:
    void replaceContent(const QString& text);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void keepLongLayouts(int position, int charsAdded);
    // Paragraphs longer than this keep their text layout in an editable memo.
    static constexpr int kCachedLayoutLength = 1000;
    void setWrapAnywhere(bool on);
    void skipShaping();

    bool wrapAnywhere_ = false;
    bool replacing_ = false;
};

// Length of the longest run of characters in the text with no line break opportunity
// (spaces, tabs, hyphens and line breaks are break opportunities).
qsizetype LongestUnbreakableRun(QStringView text);

}  // namespace led
