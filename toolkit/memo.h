#pragma once

#include <QPlainTextEdit>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/cp1252.h"
#include "toolkit/text_layout_limits.h"

namespace led {

class BusyWhileLoopRuns;
class InputHold;
class SelectionFetch;

// A multi-line text control whose text is read and written as Windows-1252 bytes with
// CR LF line breaks. Tab moves the focus; long lines wrap at the control's width, at word
// boundaries, or anywhere once the text holds a run too long to break at a word; the
// vertical scroll bar is always shown, a horizontal one never. A paste inserts the plain
// text of the source, fetched once; a source without text inserts nothing, and a text
// too large for the memory available shows a message box and inserts nothing either. A
// paste of another X11 program's text arrives while the event loop runs: the window goes on
// painting, its other input waits until the text is in (or the paste has failed), Escape
// cancels, and the text is inserted whole or not at all.
// Ctrl+Y redoes, as Ctrl+Shift+Z does. Paragraphs of Windows-1252 characters are laid out
// without text shaping, which cannot change how they look; any other paragraph is shaped
// (combining marks, joined scripts, fallback fonts).
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    ~Memo() override;

    // The whole content as Windows-1252 bytes; every line break is CR LF, a text that ends
    // with a line break ends with CR LF, an empty memo gives "".
    std::string text() const;

    // text() passed through `filter` piece by piece as it is encoded, so that the whole
    // unfiltered text is never held; `any` tells whether text() would have any bytes.
    std::string text(ByteFilter filter, bool& any) const;

    // Replaces the content with the Windows-1252 bytes; CR LF (or a lone CR or LF) starts a
    // new line. Clears the undo history.
    void setText(std::string_view bytes);

    // True while a paste is on its way from another program.
    bool pasting() const { return fetch_ != nullptr || arrival_ != nullptr; }

    // A text that arrived in the background goes into the document in pieces of about this
    // many characters, one each turn of the event loop, so that the window goes on answering
    // while a large one goes in; the pieces are one undo step.
    static constexpr qsizetype PieceCharacters = qsizetype(1) << 20;

    // True while the memo wraps anywhere rather than at word boundaries.
    bool wrapsAnywhere() const { return wrapAnywhere_; }

    // Runs without a break opportunity longer than this switch the memo to wrapping anywhere
    // (see text_layout_limits.h).
    static constexpr qsizetype LongRun = led::LongRun;

    // What a paste needs of memory for each character it inserts, beyond the fetched text:
    // the document's text, its paragraphs and their kept layouts, measured with some room.
    static constexpr std::uint64_t PasteBytesPerCharacter = 96;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    // Takes a text that arrives in the background of the event loop, as another X11
    // program's does: input to the window waits meanwhile, Escape cancels.
    void beginPaste(std::unique_ptr<SelectionFetch> fetch);
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The source's text through Qt (its formats asked once, the text in one of them once);
    // empty where it offers none.
    static std::optional<QString> fetchText(const QMimeData& source);
    void insertPasted(QString text);
    void pasteArrived();
    void cancelPaste();
    void insertNextPiece();
    void endArrival();
    void replaceContent(const QString& text);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void keepLongLayouts(int position, int charsAdded);
    // The run without a break opportunity next to the position, before it (step -1) or
    // after it (step +1), counted up to LongRun + 1.
    qsizetype runNextTo(int position, int step) const;
    // The longest run that pasting the text over the cursor's selection makes across the
    // edges of the paste.
    qsizetype joinedRun(const QTextCursor& cursor, QStringView text) const;
    void shapeWhereNeeded(int position, int charsAdded);
    void shapeBlock(const QTextBlock& block, bool shaped) const;
    // Paragraphs longer than this keep their text layout in an editable memo.
    static constexpr int CachedLayoutLength = 1000;
    void setWrapAnywhere(bool on);
    // Sets the wrap for `text` about to be inserted at the cursor (anywhere where a run of it,
    // or one it joins, is too long); returns the cursor and whether the text needs no shaping.
    std::pair<QTextCursor, bool> prepareInsert(const QString& text);
    void skipShaping();

    bool wrapAnywhere_ = false;
    bool replacing_ = false;
    // False while no paragraph can carry the shaping format: plain text that arrives then
    // leaves every paragraph as it is, without a look at each.
    mutable bool mayHoldShaped_ = false;
    // Whether the text prepareInsert looked at last has no line longer than
    // CachedLayoutLength, and whether such a text is arriving now.
    bool pastedLinesShort_ = false;
    bool arrivingShortLines_ = false;
    // While a paste or a new content arrives: whether its text needs no shaping.
    std::optional<bool> arrivingPlain_;
    // A paste on its way, the input held meanwhile and the busy cursor over it.
    std::unique_ptr<SelectionFetch> fetch_;
    std::unique_ptr<InputHold> hold_;
    std::unique_ptr<BusyWhileLoopRuns> busy_;
    // A text that arrived, on its way into the document.
    struct Arrival {
        QString text;
        qsizetype at = 0;
        QTextCursor cursor;
        bool plain = true;
    };
    std::unique_ptr<Arrival> arrival_;
};

// Length of the longest run of characters in the text with no line break opportunity
// (spaces, tabs, hyphens and line breaks are break opportunities).
qsizetype LongestUnbreakableRun(QStringView text);

// False when the text can be laid out without shaping and look the same: it holds only the
// printable characters of Windows-1252, tabs and line breaks (no soft hyphen), none of
// which combines, joins or needs a fallback font in the memo's font.
bool NeedsShaping(QStringView text);

}  // namespace led
