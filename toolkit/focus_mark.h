#pragma once

#include <QPointer>
#include <QWidget>

namespace led {

// The focus cue of a control that draws none itself (the lamp grid): a dotted rectangle just
// outside the control, drawn while the control has the focus. The mark is a sibling of the
// control, above it, and covers only the ring around it, so the control is never painted
// again because of it; it takes no mouse and no focus and follows the control's geometry.
class FocusMark : public QWidget {
    Q_OBJECT
public:
    // Marks `control`, which must have a parent; the control's parent owns the mark.
    explicit FocusMark(QWidget* control);

    // Pixels between the control's edge and the dotted line.
    static constexpr int Gap = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> control_;
};

}  // namespace led
