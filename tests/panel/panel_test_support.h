#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include "conversion/row_patterns.h"
#include "panel/colors.h"
#include "panel/lamp_grid.h"
#include "panel/lamp_panel.h"

// Test runners, one per test class; each returns QTest::qExec's result.
int RunLampGridTests(int argc, char** argv);
int RunLampPanelTests(int argc, char** argv);
int RunTestSweepTests(int argc, char** argv);
int RunLampDescriptionTests(int argc, char** argv);
int RunRunningLightTests(int argc, char** argv);

namespace paneltest {

// The lamps' group box as the window has it: 1369 x 145 pixels with a sky-blue background,
// holding the lamp grid at its place.
struct GroupBox2 {
    std::unique_ptr<QWidget> box;
    led::LampGridWidget* grid = nullptr;

    GroupBox2() : box(std::make_unique<QWidget>())
    {
        box->resize(1369, 145);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, QColor(led::clSkyBlue));
        box->setPalette(palette);
        box->setAutoFillBackground(true);
        grid = led::CreateLampGrid(box.get());
    }
};

// The widget and its children rendered at the given device pixel ratio.
inline QImage Render(QWidget& widget, qreal dpr)
{
    QImage image(widget.size() * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Seven patterns from strings of '0' and '1'.
inline led::RowPatterns Patterns(const QStringList& rows)
{
    led::RowPatterns patterns;
    for (int i = 0; i < rows.size() && i < 7; ++i) patterns[static_cast<std::size_t>(i)] = rows[i].toStdString();
    return patterns;
}

inline QStringList Rows(const led::RowPatterns& patterns)
{
    QStringList rows;
    for (const std::string& row : patterns) rows << QString::fromStdString(row);
    return rows;
}


}  // namespace paneltest
