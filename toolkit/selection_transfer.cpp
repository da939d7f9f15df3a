#include "toolkit/selection_transfer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace led {

std::optional<QString> DecodeSelectionText(const TransferAtoms& atoms, XAtom type, QByteArray bytes)
{
    if (type == NoAtom) return std::nullopt;
    if (bytes.endsWith('\0')) bytes.chop(1);
    const auto is = [type](XAtom atom) { return atom != NoAtom && atom == type; };
    if (is(atoms.utf8String) || is(atoms.textPlainUtf8) || is(atoms.textPlainUtf8Upper) || is(atoms.textPlain))
        return QString::fromUtf8(bytes);
    if (is(atoms.string) || is(atoms.text)) return QString::fromLatin1(bytes);
    // Compound text starts in ASCII and Latin-1's upper half; only an escape sequence (ESC
    // or CSI) switches it to another character set, which is not read here.
    if (is(atoms.compoundText) && !bytes.contains('\x1B') && !bytes.contains('\x9B')) return QString::fromLatin1(bytes);
    return std::nullopt;
}

SelectionTransfer::SelectionTransfer(SelectionPort& port, TransferAtoms atoms, Limits limits)
    : port_(port), atoms_(atoms), limits_(limits)
{}

void SelectionTransfer::start(std::int64_t nowMs)
{
    if (stage_ != Stage::Idle) return;
    lastProgressMs_ = nowMs;
    stage_ = Stage::Formats;
    asked_ = atoms_.targets;
    port_.convert(asked_);
}

void SelectionTransfer::selectionNotify(XAtom target, bool delivered, std::int64_t nowMs)
{
    // An answer to an earlier question (or to another requestor's) is not this one's.
    if (outcome_ != TransferOutcome::Running || target != asked_) return;
    lastProgressMs_ = nowMs;
    if (stage_ == Stage::Formats) {
        if (delivered) return formatsArrived();
        // An owner without a list of formats: the two formats every text owner has.
        choices_.clear();
        for (const XAtom atom : {atoms_.utf8String, atoms_.string})
            if (atom != NoAtom) choices_.push_back(atom);
        return askNextFormat();
    }
    if (stage_ != Stage::Text) return;
    if (delivered) return textArrived();
    // Refused: the next format offered, if any.
    askNextFormat();
}

void SelectionTransfer::formatsArrived()
{
    const std::optional<PropertyPiece> list = port_.read(0, MostFormats);
    std::vector<XAtom> offered;
    // A list is atoms of 32 bits; anything else, or a list longer than is read, is no list.
    const bool isList = list && (list->type == atoms_.atom || list->type == atoms_.targets) && list->format == 32 &&
                        list->bytesAfter == 0 && list->value.size() % 4 == 0;
    if (isList) {
        offered.resize(list->value.size() / 4);
        for (std::size_t i = 0; i < offered.size(); ++i) std::memcpy(&offered[i], list->value.data() + 4 * i, 4);
    }
    port_.remove();
    chooseFormats(offered);
    askNextFormat();
}

void SelectionTransfer::chooseFormats(const std::vector<XAtom>& offered)
{
    // The UTF-8 formats first: they carry every character; Latin-1 and the text of
    // unknown encoding after them.
    choices_.clear();
    for (const XAtom atom : {atoms_.utf8String, atoms_.textPlainUtf8, atoms_.textPlainUtf8Upper, atoms_.string,
                             atoms_.text, atoms_.textPlain}) {
        if (atom == NoAtom || std::find(choices_.begin(), choices_.end(), atom) != choices_.end()) continue;
        if (std::find(offered.begin(), offered.end(), atom) != offered.end()) choices_.push_back(atom);
    }
    askNext_ = 0;
}

void SelectionTransfer::askNextFormat()
{
    if (askNext_ >= choices_.size()) return end(TransferOutcome::NoText);
    stage_ = Stage::Text;
    asked_ = choices_[askNext_++];
    port_.convert(asked_);
}

bool SelectionTransfer::fits(std::uint64_t bytes) const
{
    if (!limits_.available) return true;
    const std::uint64_t perByte = std::max<std::uint64_t>(limits_.bytesPerByte, 1);
    return bytes <= *limits_.available / perByte;
}

SelectionTransfer::Read SelectionTransfer::readWhole(QByteArray& into, XAtom& type, std::uint8_t& format)
{
    std::uint64_t total = 0;
    for (std::uint32_t offset = 0;; offset += PieceUnits) {
        const std::optional<PropertyPiece> piece = port_.read(offset, PieceUnits);
        if (!piece || piece->type == NoAtom) return Read::Broken;
        const std::uint64_t size = std::uint64_t(offset) * 4 + piece->value.size() + piece->bytesAfter;
        if (offset == 0) {
            type = piece->type;
            format = piece->format;
            total = size;
            // The whole text so far and this property's: the total counts, not the piece.
            if (!fits(std::uint64_t(into.size()) + total)) return Read::TooLarge;
            // Grows by half at least, so that many pieces are not copied over and over.
            const qsizetype needed = qsizetype(std::uint64_t(into.size()) + total);
            try {
                if (needed > into.capacity()) into.reserve(std::max(needed, into.capacity() + into.capacity() / 2));
            } catch (const std::bad_alloc&) {
                return Read::TooLarge;
            }
        } else if (piece->type != type || piece->format != format || size != total) {
            return Read::Broken;  // replaced while it was read
        }
        into.append(piece->value.data(), qsizetype(piece->value.size()));
        if (piece->bytesAfter == 0) return Read::Whole;
        if (piece->value.size() != std::size_t(PieceUnits) * 4) return Read::Broken;  // short
    }
}

void SelectionTransfer::textArrived()
{
    const std::optional<PropertyPiece> head = port_.read(0, 1);
    if (!head || head->type == NoAtom) return end(TransferOutcome::Failed);
    if (head->type == atoms_.incr && atoms_.incr != NoAtom) {
        // The owner sends the text in pieces: the property holds at least how large it is,
        // or nothing (xclip announces no size).
        if (head->value.size() >= 4 && head->format != 32) return end(TransferOutcome::Failed);
        std::uint32_t lowerBound = 0;
        if (head->value.size() >= 4) std::memcpy(&lowerBound, head->value.data(), 4);
        announced_ = lowerBound;
        stage_ = Stage::Incremental;
        bool roomy = fits(announced_);
        if (roomy) {
            try {
                bytes_.reserve(qsizetype(announced_));
            } catch (const std::bad_alloc&) {
                roomy = false;
            }
        }
        if (!roomy) drain();
        port_.remove();  // starts the pieces
        return;
    }
    XAtom type = NoAtom;
    std::uint8_t format = 0;
    const Read read = readWhole(bytes_, type, format);
    port_.remove();
    if (read == Read::TooLarge) return end(TransferOutcome::TooLarge);
    if (read == Read::Broken || format != 8) return end(TransferOutcome::Failed);
    dataType_ = type;
    finishText();
}

void SelectionTransfer::propertyNewValue(std::int64_t nowMs)
{
    if (stage_ != Stage::Incremental && !draining_) return;
    lastProgressMs_ = nowMs;
    pieceArrived();
}

void SelectionTransfer::pieceArrived()
{
    if (draining_) {
        // Run to its end without the text: only whether the piece is the last one counts.
        const std::optional<PropertyPiece> head = port_.read(0, 0);
        if (!head || head->type == NoAtom) {
            draining_ = false;
            return;
        }
        port_.remove();
        if (head->bytesAfter == 0) draining_ = false;
        return;
    }
    // Read straight onto what has come: the piece is checked against the memory together
    // with it.
    const qsizetype before = bytes_.size();
    XAtom type = NoAtom;
    std::uint8_t format = 0;
    const Read read = readWhole(bytes_, type, format);
    if (read == Read::Broken) return end(TransferOutcome::Failed);  // a piece gone or replaced
    if (read == Read::TooLarge) {
        drain();
        port_.remove();
        return;
    }
    port_.remove();
    if (bytes_.size() == before) {
        // The empty piece ends the transfer; a text shorter than announced is not whole.
        if (std::uint64_t(bytes_.size()) < announced_) return end(TransferOutcome::Failed);
        if (dataType_ == NoAtom) dataType_ = type;
        return finishText();
    }
    if (format != 8 || (dataType_ != NoAtom && type != dataType_)) return end(TransferOutcome::Failed);
    dataType_ = type;
}

void SelectionTransfer::finishText()
{
    std::optional<QString> text;
    try {
        text = DecodeSelectionText(atoms_, dataType_, std::move(bytes_));
    } catch (const std::bad_alloc&) {
        return end(TransferOutcome::TooLarge);
    }
    bytes_ = QByteArray();
    if (!text) return end(TransferOutcome::Failed);
    text_ = std::move(*text);
    end(TransferOutcome::Text);
}

void SelectionTransfer::ownerGone()
{
    draining_ = false;
    if (outcome_ == TransferOutcome::Running) end(TransferOutcome::Failed);
}

void SelectionTransfer::timePassed(std::int64_t nowMs)
{
    if (!talking() || nowMs < deadlineMs()) return;
    draining_ = false;
    if (outcome_ == TransferOutcome::Running) end(TransferOutcome::Failed);
}

void SelectionTransfer::cancel()
{
    draining_ = false;
    if (outcome_ == TransferOutcome::Running) end(TransferOutcome::Cancelled);
}

void SelectionTransfer::drain()
{
    end(TransferOutcome::TooLarge);
    draining_ = true;
    drainUntilMs_ = lastProgressMs_ + std::int64_t(DrainIdleTimes) * limits_.idleMs;
}

std::int64_t SelectionTransfer::deadlineMs() const
{
    const std::int64_t idle = lastProgressMs_ + limits_.idleMs;
    return draining_ ? std::min(idle, drainUntilMs_) : idle;
}

void SelectionTransfer::end(TransferOutcome outcome)
{
    outcome_ = outcome;
    stage_ = Stage::Done;
    if (outcome != TransferOutcome::Text) {
        bytes_ = QByteArray();
        text_ = QString();
    }
}

}  // namespace led
