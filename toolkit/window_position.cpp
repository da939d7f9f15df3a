#include "toolkit/window_position.h"

#include <QGuiApplication>
#include <algorithm>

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

QRect FitFrameToArea(const QRect& designed, const QRect& available)
{
    if (available.isEmpty() || available.contains(designed)) return designed;
    const QSize size = designed.size().boundedTo(available.size());
    // Pushed in from whichever edge it crosses; a window as wide as the area fills it.
    const int x = std::clamp(designed.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(designed.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

}  // namespace led
