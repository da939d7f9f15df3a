/*
 * Sets up a coloured box with a lamp grid for tests, renders widgets to images, and converts
 * between string lists and row patterns.
 */
#include "support/group_box2.h"

#include <QColor>
#include <QPalette>

#include "panel/colors.h"
#include "panel/lamp_panel.h"

namespace ledtest {

GroupBox2::GroupBox2() : box(std::make_unique<QWidget>())
{
    box->resize(1369, 145);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(led::clSkyBlue));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    grid = led::CreateLampGrid(box.get());
}

QImage Render(QWidget& widget, qreal dpr)
{
    // At ratio 2 a 1369 x 145 box gives a 2738 x 290 image. Setting the ratio on the image lets
    // render() keep working in logical coordinates.
    QImage image(widget.size() * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

led::RowPatterns Patterns(const QStringList& rows)
{
    led::RowPatterns patterns;
    // Rows after the seventh are ignored.
    for (int i = 0; i < rows.size() && i < 7; ++i) patterns[static_cast<std::size_t>(i)] = rows[i].toStdString();
    return patterns;
}

QStringList Rows(const led::RowPatterns& patterns)
{
    QStringList rows;
    for (const std::string& row : patterns) rows << QString::fromStdString(row);
    return rows;
}

}  // namespace ledtest
