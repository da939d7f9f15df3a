#pragma once

#include <QString>
#include <QtGlobal>

namespace led {

// Qt 6.4 warns "OpenType support missing for "FAMILY", script N" for every installed family
// it tries for a character of a script that needs OpenType shaping (Syriac to Sinhala,
// Khmer, N'Ko) when no installed font shapes that script: the text then shows as boxes, as
// it must, and nothing is wrong with the program. A pasted text in such a script would print
// one line per installed family, each time a new font is laid out for it. The filter drops
// exactly that notice and passes every other message on to Qt's handler.
void InstallFontNoticeFilter();

// True for exactly that notice: a warning of Qt's default category with that text.
bool IsMissingOpenTypeNotice(QtMsgType type, const char* category, const QString& message);

}  // namespace led
