#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace ledtest {

// A key press and release that carry their text, the way a keyboard delivers a character
// the key code alone does not name (umlauts, the euro sign).
void TypeCharacter(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Each character of the text typed as above, with no key code.
void TypeText(QWidget* widget, const QString& text);

// A key pressed and released in a window (a dialog, say) as the user types it, access keys
// and shortcuts included: at its focus widget, or at the window itself when nothing in it
// has the focus.
void PressKeyIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace ledtest
