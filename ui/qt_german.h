#pragma once

class QCoreApplication;

namespace led {

// Makes Qt's own strings (context menus, message box buttons) German: installs Qt's German
// translation from the system's Qt translations folder and sets the German locale. Returns
// false when the translation file is missing; the program then still runs, in Qt's English.
bool InstallGermanQtStrings(QCoreApplication& app);

}  // namespace led
