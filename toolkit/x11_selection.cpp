#include "toolkit/x11_selection.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>

#include "toolkit/memory_check.h"
#include "toolkit/xcb_support.h"

namespace led {

namespace {

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

xcb_window_t OwnerOn(xcb_connection_t* connection, xcb_atom_t selection)
{
    const XcbPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// A window of the program's own on a connection of its own, into whose property the owner
// puts what it is asked for. The connection's events are its own, so reading them takes
// none from Qt; a socket notifier hands them over as they come, and a timer ends a transfer
// that has waited too long. The transport carries the transfer's requests and the owner's
// answers, and decides nothing itself.
class X11Fetch final : public SelectionFetch, private SelectionPort {
public:
    X11Fetch(xcb_connection_t* connection, xcb_atom_t selection, const TransferAtoms& atoms,
             SelectionTransfer::Limits limits)
        : connection_(connection), selection_(selection), transfer_(*this, atoms, limits)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        property_ = InternAtom(connection_, "_LED_SELECTION");
        // An owner that goes away ends the transfer at once, not after a time-out.
        owner_ = OwnerOn(connection_, selection_);
        if (owner_ != XCB_WINDOW_NONE) {
            const std::uint32_t ownerEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &ownerEvents);
        }
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &X11Fetch::pump);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            transfer_.timePassed(NowMs());
            pump();
        });
        transfer_.start(NowMs());
        // The outcome is announced from the event loop, once the caller is listening.
        QTimer::singleShot(0, this, &X11Fetch::pump);
    }
    ~X11Fetch() override
    {
        // Closing the connection destroys the window: an owner still sending gets an error.
        delete notifier_;
        xcb_disconnect(connection_);
    }

    TransferOutcome outcome() const override { return transfer_.outcome(); }
    QString takeText() override { return transfer_.takeText(); }
    void cancel() override
    {
        transfer_.cancel();
        // Announced from the event loop, as every other outcome.
        QTimer::singleShot(0, this, &X11Fetch::pump);
    }
    void release() override
    {
        released_ = true;
        QTimer::singleShot(0, this, &X11Fetch::pump);
    }

private:
    void convert(XAtom target) override
    {
        xcb_convert_selection(connection_, window_, selection_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    std::optional<PropertyPiece> read(std::uint32_t offset, std::uint32_t length) override
    {
        reply_.reset(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, length), nullptr));
        if (!reply_) return std::nullopt;
        return PropertyPiece{reply_->type, reply_->format, reply_->bytes_after,
                             std::string_view(static_cast<const char*>(xcb_get_property_value(reply_.get())),
                                              std::size_t(xcb_get_property_value_length(reply_.get())))};
    }

    void remove() override
    {
        xcb_delete_property(connection_, window_, property_);
        xcb_flush(connection_);
    }

    void handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7F) {
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor == window_ && notify.selection == selection_)
                transfer_.selectionNotify(notify.target, notify.property != XCB_NONE, NowMs());
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window == window_ && notify.atom == property_ && notify.state == XCB_PROPERTY_NEW_VALUE)
                transfer_.propertyNewValue(NowMs());
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_) transfer_.ownerGone();
            break;
        default: break;  // errors (a window gone meanwhile) and events of no interest
        }
    }

    // Hands every event that has come to the transfer, then says what came of it.
    void pump()
    {
        while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) handle(*event);
        if (xcb_connection_has_error(connection_) != 0) transfer_.ownerGone();
        const bool talking = transfer_.talking();
        notifier_->setEnabled(talking);
        if (talking)
            timer_.start(int(std::clamp<std::int64_t>(transfer_.deadlineMs() - NowMs(), 0, ClipboardTimeoutMs)));
        else
            timer_.stop();
        if (released_ && !talking) {
            deleteLater();
            return;
        }
        if (transfer_.outcome() != TransferOutcome::Running && !announced_) {
            announced_ = true;
            emit finished();  // the last thing done here: a receiver may release the fetch
        }
    }

    xcb_connection_t* connection_;
    xcb_atom_t selection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    SelectionTransfer transfer_;
    XcbPtr<xcb_get_property_reply_t> reply_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer timer_;
    bool announced_ = false;
    bool released_ = false;
};

TransferAtoms AtomsOn(xcb_connection_t* connection)
{
    TransferAtoms atoms;
    atoms.targets = InternAtom(connection, "TARGETS");
    atoms.incr = InternAtom(connection, "INCR");
    atoms.utf8String = InternAtom(connection, "UTF8_STRING");
    atoms.text = InternAtom(connection, "TEXT");
    atoms.textPlainUtf8 = InternAtom(connection, "text/plain;charset=utf-8");
    atoms.textPlainUtf8Upper = InternAtom(connection, "text/plain;charset=UTF-8");
    atoms.textPlain = InternAtom(connection, "text/plain");
    atoms.compoundText = InternAtom(connection, "COMPOUND_TEXT");
    return atoms;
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

std::unique_ptr<SelectionFetch> StartX11SelectionFetch(QClipboard::Mode mode, std::uint64_t bytesPerByte)
{
    xcb_connection_t* const application = ApplicationX11Connection();
    if (application == nullptr) return nullptr;
    xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_atom_t selection =
        mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : InternAtom(connection, "CLIPBOARD");
    // The connection goes to $DISPLAY, Qt's may go elsewhere (-display): the same owner on
    // both shows that they reach the same server.
    if (OwnerOn(connection, selection) != OwnerOn(application, selection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    SelectionTransfer::Limits limits;
    limits.idleMs = ClipboardTimeoutMs;
    limits.bytesPerByte = bytesPerByte;
    limits.available = AvailableMemory();
    return std::make_unique<X11Fetch>(connection, selection, AtomsOn(connection), limits);
}

}  // namespace led
