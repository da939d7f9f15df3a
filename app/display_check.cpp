/*
 * Either hands back a new QApplication or ends the process with status 1 and one line on stderr
 * when no display can be used. The environment variables are looked at first, without Qt. Then a
 * message handler is swapped in around the QApplication constructor: it queues Qt's messages and
 * turns a fatal one into that exit, and the queue is replayed afterwards.
 */
#include "app/display_check.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "ui/words.h"

namespace led {
namespace {

// An empty variable counts as unset, like a null one.
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

constexpr const char* Prefix = "led-matrix: ";

// What Qt says while the application object is being created; passed on afterwards, unless
// the display cannot be opened.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Points at a local list of CreateApplicationOrExit, so it must be cleared before that function
// returns.
QList<HeldMessage>* heldMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The only fatal error while the application object is created is a platform that
        // could not be started. Say so in one line and end without Qt's abort.
        const std::string line = UnusableDisplayMessage(CurrentDisplayEnvironment());
        std::fprintf(stderr, "%s\n", line.c_str());
        // _Exit runs no destructors or atexit handlers and need not flush streams, so the line is
        // flushed here.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (heldMessages == nullptr) return;
    // The category text is copied because the context only lends its pointer; file and line are
    // not kept.
    HeldMessage held{type, QByteArray(context.category ? context.category : ""), text};
    heldMessages->append(held);
}

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
}

std::string MissingDisplayMessage(const DisplayEnvironment& env)
{
    if (IsSet(env.platform) || IsSet(env.display) || IsSet(env.waylandDisplay)) return {};
    return std::string(Prefix) + words::NoDisplayFound + " (" + words::DisplayNotSet +
           ") / no graphical display found (set DISPLAY or WAYLAND_DISPLAY)";
}

std::string UnusableDisplayMessage(const DisplayEnvironment& env)
{
    std::string tried;
    if (IsSet(env.platform)) tried += std::string("QT_QPA_PLATFORM=") + env.platform;
    // With DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0" the list reads "DISPLAY=:0,
    // WAYLAND_DISPLAY=wayland-0".
    if (IsSet(env.display)) tried += (tried.empty() ? "" : ", ") + std::string("DISPLAY=") + env.display;
    if (IsSet(env.waylandDisplay))
        tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + env.waylandDisplay;
    if (tried.empty()) tried = words::DisplayNotSet;
    return std::string(Prefix) + words::DisplayUnreachable + " (" + tried +
           ") / cannot open the graphical display (set DISPLAY or WAYLAND_DISPLAY to a running one)";
}

void ExitIfNoDisplaySet()
{
    const std::string missing = MissingDisplayMessage(CurrentDisplayEnvironment());
    if (!missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        std::exit(1);
    }
}

QApplication* CreateApplicationOrExit(int& argc, char** argv)
{
    ExitIfNoDisplaySet();
    QList<HeldMessage> held;
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(HoldMessage);
    auto* app = new QApplication(argc, argv);
    // Restored before the replay, or HoldMessage would receive the messages again and drop them.
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        QMessageLogContext context;
        context.category = message.category.constData();
        qt_message_output(message.type, context, message.text);
    }
    return app;
}

}  // namespace led
