#pragma once

class QScrollArea;
class QWidget;

namespace led {

// Scrolls the box so that the control, when it is inside the box, is shown whole with a
// margin of `margin` pixels where it fits the box's view; a control larger than the view
// shows its top-left part. (QScrollArea::ensureWidgetVisible shows only the text cursor of a
// text field, which can leave most of a wide field outside the view.)
void ScrollControlIntoView(QScrollArea& box, QWidget* control, int margin);

}  // namespace led
