#pragma once

#include <QString>
#include <QtGlobal>

namespace led {

// Qt 6.4 warns "OpenType support missing for "FAMILY", script N" for every installed family
// it tries for a character of a script that needs OpenType shaping (Syriac to Sinhala,
// Khmer, N'Ko) when no installed font shapes that script: the text then shows as boxes, as
// it must, and nothing is wrong with the program. A pasted text in such a script would print
// one line per installed family, each time a new font is laid out for it. The filter drops
// exactly that notice, and the two of Qt's accessibility below, and passes every other
// message on to Qt's handler.
void InstallFontNoticeFilter();

// True for exactly that notice: a warning of Qt's default category with that text.
bool IsMissingOpenTypeNotice(QtMsgType type, const char* category, const QString& message);

// Two notices Qt 6.4's own accessibility prints while a screen reader works with the window:
// - "QSpiApplication::keyEventError "org.freedesktop.DBus.Error.NoReply" ...": the screen
//   reader did not answer in time whether it takes a key; Qt then delivers the key itself.
// - "QTextCursor::setPosition: Position 'N' out of range": Qt's accessible text of a
//   QPlainTextEdit (Memo1) asked for one place past the end, as Qt's bridge asks the extents
//   of a range up to and including its end offset; it answers with no place, as it should.
// True for exactly these, as warnings of Qt's default category.
bool IsScreenReaderBridgeNotice(QtMsgType type, const char* category, const QString& message);

}  // namespace led
