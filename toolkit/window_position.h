#pragma once

#include <QPoint>
#include <QStringView>
#include <QWidget>

namespace led {

// Whether a program may place its own top-level windows on the platform of that name
// (QGuiApplication::platformName()): true on X11 and the offscreen platform, false on
// Wayland, where the compositor places every window and ignores a requested position.
bool PlatformHonoursWindowPosition(QStringView platformName);

// Moves the top-level widget's frame so that its top-left corner lands on position (screen
// pixels) where the running platform honours it; elsewhere leaves the widget alone, so the
// compositor is not asked for what it will not do.
void MoveWindowWhereHonoured(QWidget* window, QPoint position);

}  // namespace led
