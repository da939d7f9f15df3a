#pragma once

#include <QString>
#include <QWidget>

namespace led {

// Shows a modal message box over the owner's window (the active window when owner is null)
// with the title, the text, no icon and a single OK button, and returns when it is closed.
// The box is a dialog of that window (its transient parent), asking for no minimise or
// maximise button. While it is open, top-level windows that stay on top lose that so they
// cannot hide the box; they get it back after.
void ShowMessageBox(QWidget* owner, const QString& title, const QString& text);

}  // namespace led
