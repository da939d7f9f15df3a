#pragma once

#include <QScrollBar>

namespace led {

// A scroll bar whose keys move it as on Windows: Right, Down and Page Down raise the
// position, Left, Up and Page Up lower it, Home and End go to the minimum and the maximum;
// each by a single step or a page step. The wheel keeps Qt's direction, which is already
// Windows' (towards the user raises a horizontal bar). With the focus, once the keyboard is
// in use, a dotted frame inside the thumb shows it.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace led
