#include "toolkit/held_input.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

namespace led {

namespace {

// The hold made last and still holding: a new hold takes over what an older one releases.
InputHold* g_newest = nullptr;
// While held input is delivered, no hold stops it again.
int g_delivering = 0;

// A maker of a copy of an input event as a program would send it (not spontaneous): a key
// delivered so is tried as a shortcut first, as the user's key was meant to be. Pointer events
// are made only when they are delivered: Qt keeps one shared point per pointing device, which
// every newer event of the device overwrites, so an event made now would be delivered at the
// place of the pointer's latest event (a held click would land on a later click's control).
std::function<std::unique_ptr<QEvent>()> CopyMaker(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& e = static_cast<const QKeyEvent&>(event);
        std::shared_ptr<QEvent> copy =
            std::make_shared<QKeyEvent>(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                                        e.nativeModifiers(), e.text(), e.isAutoRepeat(), e.count(), e.device());
        return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& e = static_cast<const QMouseEvent&>(event);
        return [type = e.type(), local = e.position(), scene = e.scenePosition(), global = e.globalPosition(),
                button = e.button(), buttons = e.buttons(), modifiers = e.modifiers(), device = e.pointingDevice()] {
            return std::make_unique<QMouseEvent>(type, local, scene, global, button, buttons, modifiers, device);
        };
    }
    case QEvent::Wheel: {
        const auto& e = static_cast<const QWheelEvent&>(event);
        return [local = e.position(), global = e.globalPosition(), pixels = e.pixelDelta(), angle = e.angleDelta(),
                buttons = e.buttons(), modifiers = e.modifiers(), phase = e.phase(), inverted = e.inverted(),
                source = e.source(), device = e.pointingDevice()] {
            return std::make_unique<QWheelEvent>(local, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                 source, device);
        };
    }
    case QEvent::InputMethod: {
        std::shared_ptr<QEvent> copy(static_cast<const QInputMethodEvent&>(event).clone());
        return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
    }
    default: return nullptr;
    }
}

bool IsHeldKind(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod: return true;
    case QEvent::MouseMove:
        // A move with a button down drags (selects, moves a slider); a plain move only hovers.
        return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    default: return false;
    }
}

}  // namespace

InputHold::InputHold(QWidget* window, std::function<void()> onEscape)
    : window_(window != nullptr ? window->window() : nullptr), onEscape_(std::move(onEscape))
{
    g_newest = this;
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    if (g_newest == this) g_newest = nullptr;
}

bool InputHold::belongs(QObject* receiver) const
{
    if (window_ == nullptr || receiver == nullptr) return false;
    if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver)->window() == window_;
    if (receiver->isWindowType()) return receiver == window_->windowHandle();
    return false;
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event)
{
    if (!holding_ || g_delivering > 0) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken by the hold: no shortcut fires, and the key comes as a key press to be held.
        if (!belongs(receiver)) return false;
        event->accept();
        return true;
    }
    if (!IsHeldKind(*event) || !belongs(receiver)) return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && onEscape_) onEscape_();
            return true;
        }
    }
    if (auto make = CopyMaker(*event)) held_.push_back({receiver, std::move(make)});
    return true;
}

void InputHold::release()
{
    if (!holding_) return;
    holding_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    if (g_newest == this) g_newest = nullptr;
    while (!held_.empty()) {
        Held next = std::move(held_.front());
        held_.pop_front();
        if (next.receiver == nullptr) continue;
        const std::unique_ptr<QEvent> event = next.make();
        ++g_delivering;
        QCoreApplication::sendEvent(next.receiver, event.get());
        --g_delivering;
        if (g_newest != nullptr && g_newest != this) {
            // The input started a new hold: the rest waits there, before what it holds.
            while (!held_.empty()) {
                g_newest->held_.push_front(std::move(held_.back()));
                held_.pop_back();
            }
        }
    }
}

}  // namespace led
