#include "toolkit/up_down.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace led {
namespace {

constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 80;

}  // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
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
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = qMax(minimum, maximum);
    position_ = qBound(minimum_, position_, maximum_);
    update();
}

QRect UpDown::buttonRect(Button button) const
{
    const int upHeight = height() / 2;
    return button == Button::Up ? QRect(0, 0, width(), upHeight)
                                : QRect(0, upHeight, width(), height() - upHeight);
}

void UpDown::step(Button button)
{
    const qint64 wanted = qint64(position_) + (button == Button::Up ? increment_ : -qint64(increment_));
    const int next = int(qBound(qint64(minimum_), wanted, qint64(maximum_)));
    if (next == position_) return;
    position_ = next;
    update();
    emit clicked(button);
}

void UpDown::repeat()
{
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
    event->accept();
}

void UpDown::changeEvent(QEvent* event)
{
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
        option.state &= ~QStyle::State_HasFocus;
        const bool atEnd = button == Button::Up ? position_ >= maximum_ : position_ <= minimum_;
        if (pressing_ && pressedInside_ && pressed_ == button)
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        s->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);

        QStyleOption arrow = option;
        const int inset = qMax(2, qMin(option.rect.width(), option.rect.height()) / 5);
        arrow.rect = option.rect.adjusted(inset, inset, -inset, -inset);
        if (option.state & QStyle::State_Sunken) arrow.rect.translate(1, 1);
        if (atEnd) arrow.state &= ~QStyle::State_Enabled;  // greyed: no step that way
        s->drawPrimitive(button == Button::Up ? QStyle::PE_IndicatorArrowUp
                                              : QStyle::PE_IndicatorArrowDown,
                         &arrow, &painter, this);
    }
    // With the focus, once the keyboard is in use: a dotted frame over both arrows, as clear
    // as the scroll bar's (the style's own focus frame is a faint tint).
    QStyleOption focus;
    focus.initFrom(this);
    if ((focus.state & QStyle::State_HasFocus) && (focus.state & QStyle::State_KeyboardFocusChange)) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

}  // namespace led
