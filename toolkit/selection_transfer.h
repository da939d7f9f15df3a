#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace led {

// The decisions of a paste from another X11 program, kept apart from the X connection: which
// format the text is asked in, how each reply is read, how an incremental (INCR) transfer is
// taken piece by piece and where it ends, when the transfer gives up and whether the text
// fits the memory. The transport (x11_selection.cpp) carries the requests out through a
// SelectionPort and hands every answer and event to the transfer; tests and the fuzzer
// drive it with answers of their own.

// An X11 atom by number, as the transport looked it up; 0 is None.
using XAtom = std::uint32_t;
constexpr XAtom NoAtom = 0;

// The atoms the transfer decides by, looked up on the server by these names.
struct TransferAtoms {
    XAtom targets = NoAtom;             // TARGETS
    XAtom incr = NoAtom;                // INCR
    XAtom atom = 4;                     // ATOM (predefined)
    XAtom string = 31;                  // STRING (predefined), Latin-1
    XAtom utf8String = NoAtom;          // UTF8_STRING
    XAtom text = NoAtom;                // TEXT
    XAtom textPlainUtf8 = NoAtom;       // text/plain;charset=utf-8
    XAtom textPlainUtf8Upper = NoAtom;  // text/plain;charset=UTF-8
    XAtom textPlain = NoAtom;           // text/plain
    XAtom compoundText = NoAtom;        // COMPOUND_TEXT
};

// One reply to a property read: the property's type (NoAtom: there is no such property),
// its format (8, 16 or 32 bits a unit), the bytes after the part read, and the part's bytes.
struct PropertyPiece {
    XAtom type = NoAtom;
    std::uint8_t format = 0;
    std::uint32_t bytesAfter = 0;
    std::string_view value;
};

// What the transfer asks of the X side, on the requestor window's one property.
class SelectionPort {
public:
    virtual ~SelectionPort() = default;
    // Asks the selection's owner to put the selection, converted to `target`, into the property.
    virtual void convert(XAtom target) = 0;
    // Reads the property from `offset` on, at most `length` (both in 32-bit units); nullopt
    // where the server gave no reply. The piece's value lives until the next read.
    virtual std::optional<PropertyPiece> read(std::uint32_t offset, std::uint32_t length) = 0;
    // Deletes the property, which tells the owner that it has been read.
    virtual void remove() = 0;
};

// How a transfer ends.
enum class TransferOutcome {
    Running,
    Text,       // the whole text arrived; takeText() gives it
    NoText,     // the owner offers no text, refuses it, or there is no owner
    TooLarge,   // the text needs more memory than there is
    Failed,     // the transfer broke off: no answer in time, a piece gone, short or odd
    Cancelled,  // cancel() was called
};

class SelectionTransfer {
public:
    struct Limits {
        // A transfer that makes no progress for this long ends (Failed).
        int idleMs = 5000;
        // Memory a byte of the owner's text takes until it is used (the bytes, the decoded text
        // and whatever the caller does with it), against `available` (nullopt: no bound).
        std::uint64_t bytesPerByte = 3;
        std::optional<std::uint64_t> available;
    };

    SelectionTransfer(SelectionPort& port, TransferAtoms atoms, Limits limits);

    // Asks the owner for its list of formats.
    void start(std::int64_t nowMs);
    // The owner's answer to the last conversion asked for: `target` as asked, `delivered`
    // false where the owner refused it (property None).
    void selectionNotify(XAtom target, bool delivered, std::int64_t nowMs);
    // The property got a new value (PropertyNotify, NewValue).
    void propertyNewValue(std::int64_t nowMs);
    // The owner's window is gone.
    void ownerGone();
    // The clock has moved on; ends a transfer idle for longer than Limits::idleMs.
    void timePassed(std::int64_t nowMs);
    void cancel();

    TransferOutcome outcome() const { return outcome_; }
    // True while the owner is still to be answered: a transfer running, or one that was too
    // large and is run to its end without its text, so that the owner is free for others.
    bool talking() const { return outcome_ == TransferOutcome::Running || draining_; }
    // When timePassed() must be called next to end an idle transfer (or a run to the end
    // that has gone on long enough).
    std::int64_t deadlineMs() const;
    // The text, once the outcome is Text.
    QString takeText() { return std::move(text_); }

    // A text too large is run to its end for at most this many idle times: an owner that
    // never ends is let go.
    static constexpr int DrainIdleTimes = 6;
    // The most of a list of formats that is read, in atoms.
    static constexpr std::uint32_t MostFormats = 4096;
    // The most of a property read at a time, in 32-bit units (1 MB).
    static constexpr std::uint32_t PieceUnits = 256 * 1024;

private:
    enum class Stage { Idle, Formats, Text, Incremental, Done };

    // The text formats offered, best first; `askNext_` walks them.
    void chooseFormats(const std::vector<XAtom>& offered);
    void askNextFormat();
    void formatsArrived();
    void textArrived();
    void pieceArrived();
    enum class Read { Whole, Broken, TooLarge };
    // Appends the whole property to `into`, its type and format those of the first reply:
    // Broken where it is gone, short, or changes while it is read; TooLarge where `into`
    // with it would not fit the memory.
    Read readWhole(QByteArray& into, XAtom& type, std::uint8_t& format);
    // Whether `bytes` of text fit the memory.
    bool fits(std::uint64_t bytes) const;
    void finishText();
    void end(TransferOutcome outcome);
    // Ends with TooLarge and runs the owner's transfer to its end without the text.
    void drain();

    SelectionPort& port_;
    TransferAtoms atoms_;
    Limits limits_;
    Stage stage_ = Stage::Idle;
    TransferOutcome outcome_ = TransferOutcome::Running;
    bool draining_ = false;
    std::int64_t drainUntilMs_ = 0;
    std::int64_t lastProgressMs_ = 0;
    XAtom asked_ = NoAtom;
    std::vector<XAtom> choices_;
    std::size_t askNext_ = 0;
    // An incremental transfer: its announced size, the pieces' type, what has come.
    std::uint64_t announced_ = 0;
    XAtom dataType_ = NoAtom;
    QByteArray bytes_;
    QString text_;
};

// The text of the bytes, by the type of the reply that carried them: UTF-8 for UTF8_STRING and
// the text/plain types, Latin-1 for STRING and TEXT, COMPOUND_TEXT only where it is Latin-1
// throughout (no escape sequence); nullopt for any other type. A final zero byte is dropped.
std::optional<QString> DecodeSelectionText(const TransferAtoms& atoms, XAtom type, QByteArray bytes);

}  // namespace led
