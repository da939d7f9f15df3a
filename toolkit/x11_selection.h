#pragma once

#include <QClipboard>
#include <QMimeData>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "toolkit/selection_transfer.h"

namespace led {

// A text on its way from another program, while the event loop runs: `finished` is emitted
// once, when the outcome is known. The fetch may go on talking to the owner after that (a
// text too large is run to its end without it, so that the owner is free for others) until
// it is deleted.
class SelectionFetch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual TransferOutcome outcome() const = 0;
    // The text, once the outcome is Text.
    virtual QString takeText() = 0;
    // Ends a running transfer (outcome Cancelled, `finished` emitted from the event loop).
    virtual void cancel() = 0;
    // Hands the fetch over, once its outcome has been taken: it deletes itself as soon as it
    // no longer talks to the owner.
    virtual void release() { deleteLater(); }

signals:
    void finished();
};

// The mode of the X11 clipboard or selection that `source` is Qt's view of, where another
// program owns it; nullopt on other platforms, for the program's own copy and for a drop.
std::optional<QClipboard::Mode> ForeignX11Selection(const QMimeData& source);

// Starts fetching the text of the clipboard (QClipboard::Clipboard) or of the primary
// selection over a connection of the program's own, in the background of the event loop
// (SelectionTransfer makes every decision); nullptr, having asked the owner nothing, where no
// such connection reaches the server Qt is on. Each byte of the text is counted as
// `bytesPerByte` against the memory available when the fetch starts.
std::unique_ptr<SelectionFetch> StartX11SelectionFetch(QClipboard::Mode mode, std::uint64_t bytesPerByte);

// How long an owner may go without an answer or a piece, as long as Qt's own clipboard
// waits for each answer.
constexpr int ClipboardTimeoutMs = 5000;

// What a fetch needs of memory for each byte the owner sends: the bytes and the text
// decoded from them (at most one UTF-16 unit a byte).
constexpr std::uint64_t FetchBytesPerByte = 3;

}  // namespace led
