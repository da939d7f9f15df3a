#pragma once

#include <string>

class QApplication;

namespace led {

// The environment variables that decide which display the program opens. A null pointer
// stands for a variable that is not set.
struct DisplayEnvironment {
    const char* platform = nullptr;        // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
};

// The environment of this process.
DisplayEnvironment CurrentDisplayEnvironment();

// The one line (no line break) that tells the user that no display is set at all and what to
// set, or "" when there is something to try: a display variable is set, or a platform was
// chosen explicitly (QT_QPA_PLATFORM; offscreen needs no display).
std::string MissingDisplayMessage(const DisplayEnvironment& env);

// The one line that tells the user that the display could not be opened, naming what was
// tried and what to set.
std::string UnusableDisplayMessage(const DisplayEnvironment& env);

// Ends the process with status 1 and one line on stderr (MissingDisplayMessage) when no
// display is set at all; returns otherwise. Asks nothing of Qt.
void ExitIfNoDisplaySet();

// Creates the application object the way main() needs it, or ends the process with status 1
// and one line on stderr when there is no usable display: none set (checked before Qt is
// asked), or the platform failed to open it (Qt's own messages about it are held back
// and its abort is replaced by that line). Messages Qt prints while starting successfully
// are passed on once the application object exists. The caller owns the object.
QApplication* CreateApplicationOrExit(int& argc, char** argv);

}  // namespace led
