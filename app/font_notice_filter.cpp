/*
 * Puts a Qt message handler in front of the current one that drops a few known warnings and
 * forwards the rest.
 */
#include "app/font_notice_filter.h"

#include <QRegularExpression>

#include <cstring>

namespace led {

namespace {

QtMessageHandler g_previous = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsMissingOpenTypeNotice(type, context.category, message)) return;
    if (IsScreenReaderBridgeNotice(type, context.category, message)) return;
    g_previous(type, context, message);
}

}  // namespace

bool IsMissingOpenTypeNotice(QtMsgType type, const char* category, const QString& message)
{
    static const QRegularExpression notice(QStringLiteral(R"(^ *OpenType support missing for "[^"]*", script \d+$)"));
    // The cheap tests run first, so the pattern is matched only against warnings of the default
    // category.
    return type == QtWarningMsg && category != nullptr && std::strcmp(category, "default") == 0 &&
           notice.match(message).hasMatch();
}

bool IsScreenReaderBridgeNotice(QtMsgType type, const char* category, const QString& message)
{
    // Position '12' matches and '-1' does not, since only digits are accepted between the quotes.
    static const QRegularExpression notice(QStringLiteral(
        R"(^(QSpiApplication::keyEventError +"org\.freedesktop\.DBus\.Error\.NoReply" .*|QTextCursor::setPosition: Position '\d+' out of range)$)"));
    return type == QtWarningMsg && category != nullptr && std::strcmp(category, "default") == 0 &&
           notice.match(message).hasMatch();
}

void InstallFontNoticeFilter()
{
    // Call once: a second call would store FilterMessage as its own predecessor, which then
    // recurses without end.
    g_previous = qInstallMessageHandler(FilterMessage);
}

}  // namespace led
