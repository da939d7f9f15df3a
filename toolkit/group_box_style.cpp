/*
 * Paints group boxes itself, as a two-tone frame broken by the title, and hands other complex
 * controls to the Fusion base style. The geometry is worked out once from the option's rectangle,
 * font metrics and text; one routine then draws the frame twice, and the title fills the gap last.
 */
#include "toolkit/group_box_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace led {

GroupBoxStyle::GroupBoxStyle(QObject* parent) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // The base constructor was given a style, which it owns, so the parent has to be set
    // separately.
    setParent(parent);
}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    constexpr int TitleLeft = 8;
    constexpr int TitlePadding = 2;
    const QFontMetrics& metrics = box->fontMetrics;
    const QRect all = box->rect;
    // With a font 16 pixels high the top line lies 8 pixels down; without a title it lies on the
    // box's top edge.
    const int top = all.top() + (box->text.isEmpty() ? 0 : metrics.height() / 2);
    const QRect title(all.left() + TitleLeft, all.top(),
                      box->text.isEmpty() ? 0 : metrics.horizontalAdvance(box->text) + 2 * TitlePadding,
                      metrics.height());

    painter->save();
    // Each line pair: the dark line first, the light one a pixel down and right of it.
    const auto etch = [&](int offset, const QColor& color) {
        const int left = all.left() + offset;
        // One pixel is held back so the pass at offset 1 still ends inside: in a box 200 wide
        // starting at 0, the right line falls at 198, then 199.
        const int right = all.right() - 1 + offset;
        const int y = top + offset;
        const int bottom = all.bottom() - 1 + offset;
        painter->setPen(color);
        painter->drawLine(left, y, left, bottom);
        painter->drawLine(left, bottom, right, bottom);
        painter->drawLine(right, y, right, bottom);
        if (title.width() > 0) {
            // The title rectangle carries no offset, so both passes leave the same gap.
            painter->drawLine(left, y, title.left() - 1, y);
            painter->drawLine(title.right() + 1, y, right, y);
        } else {
            painter->drawLine(left, y, right, y);
        }
    };
    etch(0, box->palette.color(QPalette::Dark));
    etch(1, box->palette.color(QPalette::Light));
    if (title.width() > 0) {
        drawItemText(painter, title.adjusted(TitlePadding, 0, -TitlePadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
    }
    painter->restore();
}

}  // namespace led
