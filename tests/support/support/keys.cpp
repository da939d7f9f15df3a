/*
 * Sends key events straight to widgets; each call returns only after the press and the release
 * have been delivered.
 */
#include "support/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace ledtest {

void TypeCharacter(QWidget* widget, const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) TypeCharacter(widget, QString(ch));
}

void PressKeyIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // focusWidget() names the child that would take the focus even while the window is not active.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

}  // namespace ledtest
