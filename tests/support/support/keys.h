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

}  // namespace ledtest
