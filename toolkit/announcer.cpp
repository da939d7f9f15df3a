#include "toolkit/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace led {
namespace {

QAccessibleInterface* AnnouncerAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("led::Announcer") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    // Installed once the application exists: the widgets' own factory, installed by the
    // application, does not know this class, so this one answers for it.
    static const bool accessible = (QAccessible::installFactory(AnnouncerAccessibleFactory), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("Announcer1"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // One pixel in the window's top-left corner, in the margin outside Panel1.
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString& words)
{
    if (words.isEmpty()) return;
    // Hidden first, so that showing it again is news even with the same words.
    hide();
    setAccessibleName(words);
    ++count_;
    show();
}

}  // namespace led
