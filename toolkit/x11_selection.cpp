#include "toolkit/x11_selection.h"

#include <QGuiApplication>

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "toolkit/memory_check.h"
#include "toolkit/xcb_support.h"

namespace led {

namespace {

using Clock = std::chrono::steady_clock;

using PropertyReply = XcbPtr<xcb_get_property_reply_t>;

// The most a property is read in at a time, in 32-bit units (1 MB).
constexpr std::uint32_t PieceLength = 256 * 1024;
// The most of a list of formats that is read.
constexpr std::uint32_t MostFormats = 4096;

xcb_window_t OwnerOn(xcb_connection_t* connection, xcb_atom_t selection)
{
    const XcbPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// A window of the program's own on a connection of its own, into whose property owners put
// what it asks them for. The connection's events are its own, so waiting for them does not
// take any from Qt.
class Requestor {
public:
    Requestor() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (!ok()) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        property_ = atom("_LED_SELECTION");
    }
    ~Requestor() { xcb_disconnect(connection_); }
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }

    // The selection's owner, as this connection sees it.
    xcb_window_t owner(xcb_atom_t selection) { return OwnerOn(connection_, selection); }

    xcb_atom_t atom(const char* name) { return InternAtom(connection_, name); }

    // Asks the selection's owner for it in `target`; true once the owner has put it into
    // the property.
    bool convert(xcb_atom_t selection, xcb_atom_t target)
    {
        xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ClipboardTimeoutMs);
        while (const XcbPtr<xcb_generic_event_t> event = next(deadline)) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor == window_ && notify->selection == selection) return notify->property != XCB_NONE;
        }
        return false;
    }

    // The property's type and size without its value (long_length 0).
    PropertyReply head() { return property(0, 0); }

    // The whole property's value, read in pieces, appended to `bytes`; false where it went
    // away meanwhile.
    bool readInto(QByteArray& bytes)
    {
        for (std::uint32_t offset = 0;;) {
            const PropertyReply piece = property(offset, PieceLength);
            if (!piece || piece->type == XCB_NONE) return false;
            const int length = xcb_get_property_value_length(piece.get());
            // A text that outgrows what its owner announced is taken in only while it fits.
            if (bytes.size() + length > bytes.capacity() &&
                !MemoryAvailableFor(std::uint64_t(bytes.size() + length) * FetchBytesPerByte))
                throw std::bad_alloc();
            bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
            if (piece->bytes_after == 0) return true;
            offset += std::uint32_t(length) / 4;
        }
    }

    // Deleting the property tells the owner that it has been read.
    void remove()
    {
        xcb_delete_property(connection_, window_, property_);
        xcb_flush(connection_);
    }

    // Waits for the owner's next piece of an incremental transfer.
    bool waitForPiece()
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ClipboardTimeoutMs);
        while (const XcbPtr<xcb_generic_event_t> event = next(deadline)) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE) return true;
        }
        return false;
    }

private:
    PropertyReply property(std::uint32_t offset, std::uint32_t length)
    {
        return PropertyReply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, length), nullptr));
    }

    // The next event, or none once the deadline has passed.
    XcbPtr<xcb_generic_event_t> next(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) return XcbPtr<xcb_generic_event_t>(event);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (!ok() || left <= 0) return nullptr;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
};

// The format the text is asked in, in the order Qt's own paste takes them.
struct TextTarget {
    xcb_atom_t atom = XCB_ATOM_NONE;
    bool utf8 = true;
};

TextTarget ChooseTarget(Requestor& requestor, const std::vector<xcb_atom_t>& offered)
{
    const struct {
        const char* name;
        bool utf8;
    } choices[] = {{"text/plain;charset=utf-8", true},
                   {"UTF8_STRING", true},
                   {"STRING", false},
                   {"TEXT", false},
                   {"text/plain", true}};
    for (const auto& choice : choices) {
        const xcb_atom_t atom = requestor.atom(choice.name);
        for (const xcb_atom_t a : offered)
            if (a == atom) return {atom, choice.utf8};
    }
    return {};
}

std::vector<xcb_atom_t> OfferedFormats(Requestor& requestor, xcb_atom_t selection)
{
    if (!requestor.convert(selection, requestor.atom("TARGETS"))) return {};
    QByteArray bytes;
    const PropertyReply head = requestor.head();
    const bool read = head && head->format == 32 && head->bytes_after <= MostFormats * 4 && requestor.readInto(bytes);
    requestor.remove();
    if (!read) return {};
    std::vector<xcb_atom_t> atoms(std::size_t(bytes.size()) / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

// Appends a piece to the text while the memory for it is there; a text that outgrows it is
// let go, and `fits` says so.
void Keep(Requestor& requestor, QByteArray& bytes, bool& fits)
{
    if (fits) {
        try {
            if (requestor.readInto(bytes)) return;
        } catch (const std::bad_alloc&) {
            fits = false;
        }
    }
    bytes = QByteArray();
}

// Takes an incremental transfer piece by piece until the owner sends the empty piece that
// ends it; where the text does not fit, the transfer is still run to its end, so that the
// owner is free to answer others. False where the owner stops sending.
bool ReadIncremental(Requestor& requestor, QByteArray& bytes, bool& fits)
{
    requestor.remove();  // starts the transfer
    for (;;) {
        if (!requestor.waitForPiece()) return false;
        const PropertyReply head = requestor.head();
        if (!head) return false;
        if (head->bytes_after == 0) {
            requestor.remove();
            return true;
        }
        Keep(requestor, bytes, fits);
        requestor.remove();
    }
}

// The text from the bytes as the owner sent them; Qt's own paste drops a final zero too.
QString Decoded(QByteArray bytes, bool utf8)
{
    if (bytes.endsWith('\0')) bytes.chop(1);
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// An incremental transfer announces at least how large the text is.
std::uint64_t AnnouncedSize(Requestor& requestor)
{
    QByteArray announced;
    if (!requestor.readInto(announced) || announced.size() < 4) return 0;
    std::uint32_t lowerBound = 0;
    std::memcpy(&lowerBound, announced.constData(), sizeof lowerBound);
    return lowerBound;
}

// The owner's formats, then its text in the one chosen, each asked once; the text's size is
// checked before the text is taken in.
SelectionText Fetch(Requestor& requestor, xcb_atom_t selection)
{
    const TextTarget target = ChooseTarget(requestor, OfferedFormats(requestor, selection));
    if (target.atom == XCB_ATOM_NONE || !requestor.convert(selection, target.atom)) return {};
    const PropertyReply head = requestor.head();
    if (!head || head->type == XCB_NONE) return {};
    const bool incremental = head->type == requestor.atom("INCR");
    const std::uint64_t size = incremental ? AnnouncedSize(requestor) : head->bytes_after;
    bool fits = MemoryAvailableFor(size * FetchBytesPerByte);
    QByteArray bytes;
    try {
        if (fits) bytes.reserve(qsizetype(size));
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    if (incremental) {
        // A text broken off gives nothing, and a text too large the box all the same.
        if (!ReadIncremental(requestor, bytes, fits) && fits) return {};
    } else {
        Keep(requestor, bytes, fits);
        requestor.remove();
    }
    if (!fits) return {QString(), true};
    return {Decoded(std::move(bytes), target.utf8), false};
}

}  // namespace

std::optional<QClipboard::Mode> ForeignX11Selection(const QMimeData& source)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->mimeData(QClipboard::Clipboard) == &source && !clipboard->ownsClipboard())
        return QClipboard::Clipboard;
    if (clipboard->mimeData(QClipboard::Selection) == &source && !clipboard->ownsSelection())
        return QClipboard::Selection;
    return std::nullopt;
}

std::optional<SelectionText> FetchX11SelectionText(QClipboard::Mode mode)
{
    xcb_connection_t* const connection = ApplicationX11Connection();
    if (connection == nullptr) return std::nullopt;
    Requestor requestor;
    if (!requestor.ok()) return std::nullopt;
    const xcb_atom_t selection =
        mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : requestor.atom("CLIPBOARD");
    // The connection goes to $DISPLAY, Qt's may go elsewhere (-display): the same owner on
    // both shows that they reach the same server.
    if (requestor.owner(selection) != OwnerOn(connection, selection)) return std::nullopt;
    return Fetch(requestor, selection);
}

}  // namespace led
