#include "toolkit/window_position.h"

#include <QGuiApplication>

namespace led {

bool PlatformHonoursWindowPosition(QStringView platformName)
{
    // Qt names its Wayland plugins "wayland", "wayland-egl" and so on.
    return !platformName.startsWith(u"wayland");
}

void MoveWindowWhereHonoured(QWidget* window, QPoint position)
{
    if (PlatformHonoursWindowPosition(QGuiApplication::platformName())) window->move(position);
}

}  // namespace led
