#include "toolkit/focus_mark.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace led {
namespace {

// A screen reader hears the control's focus, not its cue: the mark is a nameless separator
// (Qt would name it after the group box around it, a second "Lauflicht").
class FocusMarkAccessible : public QAccessibleWidget {
public:
    explicit FocusMarkAccessible(QWidget* mark) : QAccessibleWidget(mark, QAccessible::Separator) {}
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* FocusMarkAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("led::FocusMark") && object != nullptr && object->isWidgetType())
        return new FocusMarkAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

FocusMark::FocusMark(QWidget* control) : QWidget(control->parentWidget()), control_(control)
{
    static const bool accessible = (QAccessible::installFactory(FocusMarkAccessibleFactory), true);
    Q_UNUSED(accessible);
    setObjectName(control->objectName() + QStringLiteral("FocusMark"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    control->installEventFilter(this);
    follow();
}

void FocusMark::follow()
{
    if (!control_) return;
    const QRect around = control_->geometry().adjusted(-Gap - 1, -Gap - 1, Gap + 1, Gap + 1);
    setGeometry(around);
    // Only the one-pixel line itself belongs to the mark.
    const QRect outer = rect();
    setMask(QRegion(outer).subtracted(QRegion(outer.adjusted(1, 1, -1, -1))));
    raise();
    setVisible(control_->hasFocus() && control_->isVisible());
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: follow(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*)
{
    // A dotted line in the text colour, as a focus cue is drawn on buttons.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 0, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace led
