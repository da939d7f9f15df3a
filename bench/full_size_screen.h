#pragma once

#include <QByteArray>
#include <QtGlobal>

// Qt's offscreen platform has one 800 x 800 screen unless told otherwise, and the window fits
// itself to its screen: measured there, it would be a smaller window than the one users see.
// The benchmarks run offscreen on one screen of 3840 x 2400 pixels (bench/full_size_screen.json),
// which holds the designed window up to QT_SCALE_FACTOR 2, unless another platform or an
// offscreen screen of one's own is chosen. Child processes inherit the choice.
inline void UseFullSizeScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LED_BENCH_SCREEN);
}
