#include "toolkit/scroll_into_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace led {
namespace {

// The new scroll value along one axis that shows [begin, end) of the content (plus margin)
// in a view of `view` pixels now starting at `value`; where it does not fit, its beginning.
int ScrollValueFor(int value, int view, int begin, int end, int margin)
{
    const int from = begin - margin;
    const int to = end + margin;
    if (to - from > view) return begin - std::min(margin, std::max(0, view - (end - begin)) / 2);
    if (from < value) return from;
    if (to > value + view) return to - view;
    return value;
}

}  // namespace

void ScrollControlIntoView(QScrollArea& box, QWidget* control, int margin)
{
    // No focus (as while the window is being destroyed): the box is not asked anything.
    if (control == nullptr) return;
    QWidget* content = box.widget();
    if (content == nullptr || !content->isAncestorOf(control)) return;
    const QRect where(control->mapTo(content, QPoint(0, 0)), control->size());
    const QSize view = box.viewport()->size();
    QScrollBar* h = box.horizontalScrollBar();
    QScrollBar* v = box.verticalScrollBar();
    h->setValue(ScrollValueFor(h->value(), view.width(), where.left(), where.left() + where.width(), margin));
    v->setValue(ScrollValueFor(v->value(), view.height(), where.top(), where.top() + where.height(), margin));
}

}  // namespace led
