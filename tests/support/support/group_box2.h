#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "conversion/row_patterns.h"
#include "panel/lamp_grid.h"

namespace ledtest {

// The lamps' group box as the window has it: 1369 x 145 pixels with a sky-blue background,
// holding the lamp grid at its place.
struct GroupBox2 {
    std::unique_ptr<QWidget> box;
    led::LampGridWidget* grid = nullptr;

    GroupBox2();
};

// The widget and its children rendered at the given device pixel ratio, on transparent.
QImage Render(QWidget& widget, qreal dpr);

// Seven patterns from strings of '0' and '1' (missing rows stay empty).
led::RowPatterns Patterns(const QStringList& rows);

// The seven patterns as strings, for comparing in tests.
QStringList Rows(const led::RowPatterns& patterns);

}  // namespace ledtest
