#include "toolkit/default_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace led {

DefaultButtonHandler::DefaultButtonHandler(QWidget* form, QList<QAbstractButton*> defaultButtons,
                                           QList<QWidget*> enterTakers)
    : QObject(form), form_(form)
{
    for (QAbstractButton* b : defaultButtons) defaultButtons_.append(b);
    for (QWidget* w : enterTakers) enterTakers_.append(w);
    // The form's own push buttons, as they are now: not those of a message box it opens later.
    for (QPushButton* push : form->findChildren<QPushButton*>()) pushButtons_.append(push);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { markDefault(); });
    markDefault();
}

DefaultButtonHandler::~DefaultButtonHandler()
{
    // qApp is null once the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

bool DefaultButtonHandler::takesEnter(const QWidget* widget) const
{
    for (const QPointer<QWidget>& taker : enterTakers_)
        if (taker && (taker == widget || taker->isAncestorOf(widget))) return true;
    return false;
}

QAbstractButton* DefaultButtonHandler::enterClicks() const
{
    for (const QPointer<QAbstractButton>& button : defaultButtons_)
        if (button && button->isEnabled()) return button;
    return nullptr;
}

QAbstractButton* DefaultButtonHandler::marked() const
{
    QWidget* focus = QApplication::focusWidget();
    for (const QPointer<QPushButton>& push : pushButtons_)
        if (push && push == focus) return push;
    return enterClicks();
}

void DefaultButtonHandler::markDefault()
{
    const QAbstractButton* current = marked();
    for (const QPointer<QPushButton>& push : pushButtons_)
        if (push && push->isDefault() != (push == current)) push->setDefault(push == current);
}

void DefaultButtonHandler::showFocusCue()
{
    // What Qt does for Tab: the styles draw the focus cue only in a window where the keyboard
    // moved the focus.
    if (form_ && !form_->testAttribute(Qt::WA_KeyboardFocusChange)) {
        form_->setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focus = QApplication::focusWidget()) focus->update();
    }
}

bool DefaultButtonHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        for (const QPointer<QAbstractButton>& button : defaultButtons_)
            if (button == watched) markDefault();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !form_ || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return QObject::eventFilter(watched, event);

    // A key event the focus widget ignores travels on to its parents, and this filter
    // sees it again at each of them: judge it only where it starts, at the focus widget
    // (or at the form itself when nothing inside it has the focus).
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (widget != form_ && !form_->isAncestorOf(widget)) return false;
    if (focus ? widget != focus : widget != form_) return false;

    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->modifiers() & held) {
        // A focused push button marked as the default would click itself on any Enter.
        auto* push = qobject_cast<QPushButton*>(widget);
        return push != nullptr && push->isDefault();
    }

    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)) {
        showFocusCue();
        static_cast<QAbstractButton*>(widget)->click();
        return true;
    }
    if (takesEnter(widget)) return false;
    if (QAbstractButton* button = enterClicks()) {
        showFocusCue();
        button->click();
        return true;
    }
    return false;
}

}  // namespace led
