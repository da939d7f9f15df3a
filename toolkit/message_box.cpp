#include "toolkit/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

namespace led {
namespace {

// Changes a top-level widget's stays-on-top hint in place. QWidget::setWindowFlag would
// re-create (and hide) a shown window; the platform window takes the flag as it is.
void SetStaysOnTop(QWidget* widget, bool on)
{
    const Qt::WindowFlags flags = widget->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    widget->overrideWindowFlags(flags);
    if (QWindow* window = widget->windowHandle()) window->setFlags(flags);
}

QList<QPointer<QWidget>> NormalizeTopMosts()
{
    QList<QPointer<QWidget>> lowered;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            SetStaysOnTop(widget, false);
            lowered.append(widget);
        }
    }
    return lowered;
}

void RestoreTopMosts(const QList<QPointer<QWidget>>& lowered)
{
    for (const QPointer<QWidget>& widget : lowered)
        if (widget) SetStaysOnTop(widget, true);
}

}  // namespace

void ShowMessageBox(QWidget* owner, const QString& title, const QString& text)
{
    const QList<QPointer<QWidget>> lowered = NormalizeTopMosts();
    // The owner's window is the box's parent, which makes the box a dialog with that window
    // as its transient parent on every platform: centred over it on X11, a child toplevel of
    // it on Wayland, placed by the compositor.
    QWidget* parent = owner != nullptr ? owner->window() : QApplication::activeWindow();
    // On the heap and watched: should the owner be destroyed while the box waits, the box
    // goes with it and must not be deleted a second time here.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // A plain OK button, whatever icons the platform's theme puts on dialog buttons.
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    box->exec();
    delete box.data();
    RestoreTopMosts(lowered);
}

}  // namespace led
