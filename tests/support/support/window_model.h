#pragma once

#include <QString>
#include <QStringList>

#include <map>

#include "panel/lamp_color_grid.h"

class QWidget;

// What the main window shows along the road from start-up, for tests and benchmarks that
// drive it. Controls are found by their object names in the form description.
namespace ledtest {

// The states of the road, each reached by clicking along it from start-up.
enum class RoadStep { StartUp, Clean, Generate, Transfer, Start, Reset, ResetBeforeStart };

// Which of the six road buttons (BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6, Button1) are
// enabled in the state.
std::map<QString, bool> RoadButtons(RoadStep step);

// Sets the six road buttons of `form` as they are in the state, to bring the window back
// to it without clicking along the road.
void SetRoadButtons(QWidget& form, RoadStep step);

// The controls enabled, and those disabled, in every state.
const QStringList& AlwaysEnabled();
const QStringList& AlwaysDisabled();

// The first control of `form` whose enabled state differs from the state's, as "BitBtn2 is
// enabled"; empty when all agree.
QString EnabledStateDifference(const QWidget& form, RoadStep step);

// The lamp colours as the user sees them: the centre pixel of every lamp in a grab of the
// group box that holds the lamp grid.
led::LampColors SeenLamps(QWidget& groupBox);

// The first lamp, column by column, whose colour differs, as "lamp (row, column) is #rrggbb,
// expected #rrggbb"; empty when all agree.
QString DescribeLampDifference(const led::LampColors& seen, const led::LampColors& expected);

}  // namespace ledtest
