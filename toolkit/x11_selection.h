#pragma once

#include <QClipboard>
#include <QMimeData>
#include <QString>

#include <cstdint>
#include <optional>

namespace led {

// Another X11 program's text in the clipboard or the primary selection, fetched over a
// connection of the program's own. Qt's own transfer cannot be told how large a text is
// before it takes it in; when memory runs out in the middle of it, it leaves the rest of the
// transfer behind for the next paste. Here the owner is asked for its list of formats once
// and for the text once, each answer awaited at most ClipboardTimeoutMs (an owner that does
// not answer gives no text), and the text's size, which the owner announces before it sends
// the text, is checked against the memory available first: a text too large is not taken
// in, and the owner's transfer is run to its end without it.
struct SelectionText {
    QString text;
    // The text would need more memory than there is; `text` is empty.
    bool tooLarge = false;
};

// The mode of the X11 clipboard or selection that `source` is Qt's view of, where another
// program owns it; nullopt on other platforms, for the program's own copy and for a drop.
std::optional<QClipboard::Mode> ForeignX11Selection(const QMimeData& source);

// Fetches the text of the clipboard (QClipboard::Clipboard) or of the primary selection;
// nullopt, having asked the owner nothing, where no connection of its own reaches the
// server Qt is on.
std::optional<SelectionText> FetchX11SelectionText(QClipboard::Mode mode);

// How long an owner may take for each answer, as long as Qt's own clipboard waits.
constexpr int ClipboardTimeoutMs = 5000;

// What a fetch needs of memory for each byte the owner sends: the bytes and the text
// decoded from them (at most one UTF-16 unit a byte).
constexpr std::uint64_t FetchBytesPerByte = 3;

}  // namespace led
