#pragma once

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace led {

// The form's Enter key. Return or Enter (keypad too) with no Shift, Ctrl or Alt held:
// - on a focused push button clicks that button;
// - in any other control of the form except the enter takers (which insert a line break
//   themselves) clicks the first enabled default button, or nothing if none is enabled.
// Escape is left alone: the form has no cancel button. Installs itself as an application
// event filter, so it sees the key wherever the focus is inside the form; the form owns it.
// The push button Enter clicks is the push buttons' default (QPushButton::setDefault, which
// it draws and tells screen readers), as on classic Windows: the focused push button while a
// push button of the form has the focus, otherwise the first enabled default button, and none
// when neither; no other button is, and the mark follows the focus and the buttons' enabled
// states. The form's push buttons are those it holds when the handler is made (not those of
// a message box it opens later). With a modifier held, Enter on the marked button clicks
// nothing, as on any other button. Once Enter has clicked a button, the form shows the focus cue on the control that
// has the focus, as after Tab: the keyboard is in use.
class DefaultButtonHandler : public QObject {
    Q_OBJECT
public:
    explicit DefaultButtonHandler(QWidget* form, QList<QAbstractButton*> defaultButtons,
                                  QList<QWidget*> enterTakers = {});
    ~DefaultButtonHandler() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takesEnter(const QWidget* widget) const;
    QAbstractButton* enterClicks() const;
    // The push button Enter clicks now: the focused one, or enterClicks().
    QAbstractButton* marked() const;
    void markDefault();
    void showFocusCue();

    QPointer<QWidget> form_;
    QList<QPointer<QAbstractButton>> defaultButtons_;
    QList<QPointer<QWidget>> enterTakers_;
    QList<QPointer<QPushButton>> pushButtons_;
};

}  // namespace led
