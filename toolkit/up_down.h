#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace led {

// A stand-alone vertical spinner: two arrow buttons, up on top and down below, each half
// the widget's height. Up adds the increment to the position, down subtracts it; the
// position stays within [minimum, maximum] and does not wrap. A tab stop: the Up and Down
// keys work like the arrows while it has the focus. Holding the mouse on an arrow repeats.
// Screen readers see a spin button with the position as its value and valueText() as its
// text; every change of the position is announced.
class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
public:
    enum class Button { Up, Down };
    Q_ENUM(Button)

    explicit UpDown(QWidget* parent = nullptr);

    int position() const { return position_; }
    // Sets the position, clamped to the range; emits nothing.
    void setPosition(int position);

    // Sets the range (maximum is raised to minimum if below it) and clamps the position.
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, qMax(minimum, maximum_)); }
    void setMaximum(int maximum) { setRange(qMin(minimum_, maximum), maximum); }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // Sets the step of one click, 1 by default.
    // Requires: increment >= 1 (checked with Q_ASSERT).
    void setIncrement(int increment)
    {
        Q_ASSERT(increment >= 1);
        increment_ = increment;
    }
    int increment() const { return increment_; }

    // What a screen reader reads as the spinner's value, such as the name of what the
    // position chooses; the position as a number while empty.
    QString valueText() const;
    void setValueText(const QString& text);

    // An arrow clicked, as by the mouse or the key: steps the position and emits clicked when
    // it changed.
    void click(Button button);

    QSize sizeHint() const override;

signals:
    // A click on an arrow (mouse or key) changed the position; not emitted at either end.
    void clicked(led::UpDown::Button button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect buttonRect(Button button) const;
    void step(Button button);
    void announcePosition();
    void repeat();
    void stopPressing();

    int position_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    bool pressing_ = false;
    Button pressed_ = Button::Up;
    bool pressedInside_ = false;  // the mouse is still over the arrow it pressed
    QTimer repeatTimer_;
    QString valueText_;
};

}  // namespace led
