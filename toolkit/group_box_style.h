#pragma once

#include <QProxyStyle>

namespace led {

// Draws a group box as the form was designed: an etched frame (a dark line with a light one
// inside it) whose top runs through the middle of the title, the title 8 pixels from the
// left with a gap in the line, and nothing else, so the box's own background colour shows
// unchanged inside the frame (Qt's Fusion frame tints it a shade darker). Other controls are
// drawn by Fusion. Set it on group boxes with QWidget::setStyle; it owns nothing.
class GroupBoxStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit GroupBoxStyle(QObject* parent = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

}  // namespace led
