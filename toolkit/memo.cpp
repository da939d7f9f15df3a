#include "toolkit/memo.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "toolkit/cp1252.h"

namespace led {

qsizetype LongestUnbreakableRun(QStringView text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'-':
        case u'\n':
        case u'\r':
        case 0x2028:  // line separator
        case 0x2029:  // paragraph separator
            longest = std::max(longest, run);
            run = 0;
            break;
        default:
            ++run;
        }
    }
    return std::max(longest, run);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Always on: a scroll bar that appears during layout would lay the text out twice.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, &Memo::onContentsChange);
    skipShaping();
}

void Memo::skipShaping()
{
    // The text is Latin (Windows-1252), which needs no shaping to be legible; skipping it
    // makes the layout of a long paragraph, redone on every keystroke, about a third faster.
    if (font().styleStrategy() & QFont::PreferNoShaping) return;
    QFont f = font();
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    setFont(f);
}

void Memo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) skipShaping();
}

std::string Memo::text() const
{
    // The raw text keeps a no-break space (toPlainText() would make it a space); blocks
    // are separated by U+2029 and there is none after the last block, so a text that ends
    // with a line break ends with an empty block.
    return ToWindows1252(document()->toRawText());
}

void Memo::setText(std::string_view bytes)
{
    replaceContent(FromWindows1252(bytes));
}

void Memo::setLines(const QStringList& lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 1;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += u'\n';
    }
    replaceContent(text);
}

void Memo::replaceContent(const QString& text)
{
    // Choose the wrap mode before the text arrives, so the text is laid out once, in it.
    // The document's own changes meanwhile (it is emptied first) must not undo the choice.
    setWrapAnywhere(LongestUnbreakableRun(text) > kLongRun);
    replacing_ = true;
    setPlainText(text);
    replacing_ = false;
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    if (!wrapAnywhere_ && source && source->hasText()
        && LongestUnbreakableRun(source->text()) > kLongRun)
        setWrapAnywhere(true);
    QPlainTextEdit::insertFromMimeData(source);
}

void Memo::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    keepLongLayouts(position, charsAdded);
    if (replacing_) return;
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
    QTextBlock block = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + charsAdded);
    while (block.isValid()) {
        if (LongestUnbreakableRun(block.text()) > kLongRun) {
            setWrapAnywhere(true);
            return;
        }
        if (block == last) break;
        block = block.next();
    }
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
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + charsAdded);
    while (block.isValid()) {
        if (block.length() > kCachedLayoutLength && block.layout() != nullptr) block.layout()->setCacheEnabled(true);
        if (block == last) break;
        block = block.next();
    }
}

void Memo::setWrapAnywhere(bool on)
{
    if (on == wrapAnywhere_) return;
    wrapAnywhere_ = on;
    setWordWrapMode(on ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace led
