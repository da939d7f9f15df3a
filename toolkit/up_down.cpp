#include "toolkit/up_down.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "toolkit/read_only_accessible_text.h"

namespace led {
namespace {

// The wait before a held arrow repeats, then the pace of the repeats. Held for one second, an
// arrow steps 9 times: at once, at 400 ms, then every 80 ms up to 960.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 80;

// What a screen reader learns of the spinner: a spin button whose value is the position,
// within the range, by the increment, and whose text is the spinner's value text. Setting the
// value clicks the arrows, so the program hears of it as of a click.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public ReadOnlyAccessibleText {
public:
    explicit UpDownAccessible(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    // The cast holds because the factory below creates this object for an UpDown only.
    UpDown* upDown() const { return static_cast<UpDown*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The casts matter: each interface is a separate base at its own address, and the caller
        // turns the void pointer straight back into that interface.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return upDown()->valueText();
        return QAccessibleWidget::text(t);
    }

    // Value
    QVariant currentValue() const override { return upDown()->position(); }
    QVariant maximumValue() const override { return upDown()->maximum(); }
    QVariant minimumValue() const override { return upDown()->minimum(); }
    QVariant minimumStepSize() const override { return upDown()->increment(); }
    void setCurrentValue(const QVariant& value) override
    {
        UpDown* u = upDown();
        const int wanted = qBound(u->minimum(), value.toInt(), u->maximum());
        // Each click moves by the increment; stop when it no longer gets closer.
        for (int distance = qAbs(wanted - u->position()); distance > 0;) {
            // With position 0, increment 4 and a range of 0 to 20, a wanted 10 gives 4, 8 and 12;
            // the distance goes 6, 2, 2, so the loop ends at 12. The same check ends it if a
            // receiver of clicked moves the position back.
            u->click(wanted > u->position() ? UpDown::Button::Up : UpDown::Button::Down);
            const int now = qAbs(wanted - u->position());
            if (now >= distance) break;
            distance = now;
        }
    }

    // Actions: the arrows.
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames()
               << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            upDown()->click(UpDown::Button::Up);
        else if (name == QAccessibleActionInterface::decreaseAction())
            upDown()->click(UpDown::Button::Down);
        else
            QAccessibleWidget::doAction(name);
    }

    // Text: the value text, read-only, without a cursor or selection.
    QString text(int startOffset, int endOffset) const override
    {
        // endOffset is exclusive: for "125", offsets 1 and 3 give "25".
        return upDown()->valueText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(upDown()->valueText().size()); }
};

QAccessibleInterface* UpDownAccessibleFactory(const QString& className, QObject* object)
{
    // The name is the one from the meta-object, namespace included. For other classes the null
    // result lets Qt go on looking elsewhere.
    if (className == QLatin1String("led::UpDown") && object != nullptr && object->isWidgetType())
        return new UpDownAccessible(static_cast<UpDown*>(object));
    return nullptr;
}

}  // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    // The static initializer runs once, with the first spinner, so the factory is not installed
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(UpDownAccessibleFactory), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&repeatTimer_, &QTimer::timeout, this, &UpDown::repeat);
}

QSize UpDown::sizeHint() const
{
    return {17, 25};
}

void UpDown::setPosition(int position)
{
    const int clamped = qBound(minimum_, position, maximum_);
    if (clamped == position_) return;
    position_ = clamped;
    update();
    announcePosition();
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = qMax(minimum, maximum);
    const int clamped = qBound(minimum_, position_, maximum_);
    // Repaints even if the position stays, since a new limit can change which arrow is grey. A
    // maximum below the minimum was raised to it: 5 and 2 give the range 5 to 5.
    update();
    if (clamped == position_) return;
    position_ = clamped;
    announcePosition();
}

QString UpDown::valueText() const
{
    return valueText_.isEmpty() ? QString::number(position_) : valueText_;
}

void UpDown::setValueText(const QString& text)
{
    // Neither repaints nor announces: the text is not drawn, and screen readers get it when they
    // ask or with the next position change. An empty text brings back the number.
    valueText_ = text;
}

void UpDown::click(Button button)
{
    step(button);
}

void UpDown::announcePosition()
{
    QAccessibleValueChangeEvent event(this, position_);
    QAccessible::updateAccessibility(&event);
}

QRect UpDown::buttonRect(Button button) const
{
    // The lower arrow takes the odd pixel, so no gap is left: a height of 25 splits into 12 and
    // 13.
    const int upHeight = height() / 2;
    return button == Button::Up ? QRect(0, 0, width(), upHeight) : QRect(0, upHeight, width(), height() - upHeight);
}

void UpDown::step(Button button)
{
    Q_ASSERT(minimum_ <= position_ && position_ <= maximum_);
    const qint64 wanted = qint64(position_) + (button == Button::Up ? increment_ : -qint64(increment_));
    const int next = int(qBound(qint64(minimum_), wanted, qint64(maximum_)));
    if (next == position_) return;
    position_ = next;
    update();
    emit clicked(button);
    // After the receivers ran, so that a value text they set goes with the announcement.
    announcePosition();
}

void UpDown::repeat()
{
    // Switches from the long first delay to the short pace. The timer keeps running while the
    // pointer is off the arrow, so stepping resumes without a new delay when it returns.
    repeatTimer_.setInterval(RepeatIntervalMs);
    if (pressing_ && pressedInside_) step(pressed_);
}

void UpDown::stopPressing()
{
    pressing_ = false;
    repeatTimer_.stop();
    update();
}

void UpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (!buttonRect(Button::Up).contains(at) && !buttonRect(Button::Down).contains(at)) return;
    pressing_ = true;
    pressed_ = buttonRect(Button::Up).contains(at) ? Button::Up : Button::Down;
    pressedInside_ = true;
    step(pressed_);
    repeatTimer_.start(RepeatDelayMs);
    update();
}

void UpDown::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing_) return;
    // Tested against the pressed arrow only: sliding onto the other one pauses the repeat instead
    // of reversing it.
    const bool inside = buttonRect(pressed_).contains(event->position().toPoint());
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        update();
    }
}

void UpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressing_) stopPressing();
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: step(Button::Up); break;
    case Qt::Key_Down: step(Button::Down); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Accepted even at the end of the range, so the key does not pass on to the parent there.
    event->accept();
}

void UpDown::changeEvent(QEvent* event)
{
    // A disabled widget gets no mouse release, so a press under way has to end here or the timer
    // would run on.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) stopPressing();
    QWidget::changeEvent(event);
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyle* s = style();
    for (Button button : {Button::Up, Button::Down}) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = buttonRect(button);
        // The focus is shown once for both arrows, by the frame at the end.
        option.state &= ~QStyle::State_HasFocus;
        const bool atEnd = button == Button::Up ? position_ >= maximum_ : position_ <= minimum_;
        if (pressing_ && pressedInside_ && pressed_ == button)
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        s->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);

        QStyleOption arrow = option;
        // A fifth of the shorter side, at least 2 pixels: a 17 by 12 button leaves 13 by 8 for the
        // arrow.
        const int inset = qMax(2, qMin(option.rect.width(), option.rect.height()) / 5);
        arrow.rect = option.rect.adjusted(inset, inset, -inset, -inset);
        if (option.state & QStyle::State_Sunken) arrow.rect.translate(1, 1);
        if (atEnd) arrow.state &= ~QStyle::State_Enabled;  // greyed: no step that way
        s->drawPrimitive(button == Button::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                         &painter, this);
    }
    // With the focus, once the keyboard is in use: a dotted frame over both arrows, as clear
    // as the scroll bar's (the style's own focus frame is a faint tint).
    QStyleOption focus;
    focus.initFrom(this);
    if ((focus.state & QStyle::State_HasFocus) && (focus.state & QStyle::State_KeyboardFocusChange)) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so 3 is
        // taken off at the right and bottom to leave the same two-pixel margin as at the left and
        // top.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

}  // namespace led
