/*
 * Routes Return and Enter for one form through an event filter on the whole application, and keeps
 * the push buttons' default mark in step with it. Key and mark both ask the same lookup, the first
 * enabled entry of the ordered list, so they agree. Buttons and enter takers are held by guarded
 * pointers, so one deleted early is simply skipped.
 */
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
    qApp->installEventFilter(this);
    // The filter only hears later changes, so the mark for the initial enabled states is set here.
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

void DefaultButtonHandler::markDefault()
{
    const QAbstractButton* current = enterClicks();
    // With two push buttons, disabling the first moves the mark to the second, and enabling it
    // again moves it back. While the current one is a tool button, no push button in the list is
    // marked.
    for (const QPointer<QAbstractButton>& button : defaultButtons_)
        if (auto* push = qobject_cast<QPushButton*>(button.data())) push->setDefault(push == current);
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

    // Keypad Enter arrives with KeypadModifier, which this mask leaves out, so it still counts as
    // unmodified.
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->modifiers() & held) return false;

    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)) {
        static_cast<QAbstractButton*>(widget)->click();
        // Consumes the key, so the default button is not clicked as well.
        return true;
    }
    if (takesEnter(widget)) return false;
    if (QAbstractButton* button = enterClicks()) {
        button->click();
        return true;
    }
    return false;
}

}  // namespace led
