#pragma once

#include <QPoint>
#include <QRect>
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

// Where a window whose frame was designed at `designed` (outer geometry, screen pixels)
// goes on a screen whose free area is `available`: at its designed place where the area
// holds it there; otherwise moved the least distance that puts it on the area, and no
// wider or higher than the area. An empty area leaves the design alone.
QRect FitFrameToArea(const QRect& designed, const QRect& available);

}  // namespace led
