#pragma once

#include <array>
#include <span>

// The road the buttons lead the user along: clean, generate, transfer, start, and back by
// reset. Each step's button switches the enabled state of the road's buttons, in the order
// given, before it does its work; a step that cannot be done after all puts the buttons it
// switched back. The handlers, their failure paths, the default buttons Enter clicks and
// the check of the form's initial states all read this table.
namespace road {

// The buttons whose enabled state the road changes.
enum class Control { BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6, Button1, None };

struct Switch {
    Control control;
    bool enabled;
};

struct Step {
    Control button;                    // the button that takes the step
    std::span<const Switch> switches;  // what it switches, in order, before its work
    Control focusTo;                   // where the keyboard goes if the step's button had it
    bool byEnter;                      // a default button: Enter outside a button clicks it
};

inline constexpr Switch CleanSwitches[] = {
    {Control::BitBtn1, false}, {Control::BitBtn2, true}, {Control::BitBtn6, true}};
inline constexpr Switch GenerateSwitches[] = {{Control::BitBtn2, false}, {Control::BitBtn4, true}};
inline constexpr Switch TransferSwitches[] = {
    {Control::Button1, false}, {Control::BitBtn4, false}, {Control::BitBtn5, true}};
inline constexpr Switch StartSwitches[] = {{Control::BitBtn5, false}};
inline constexpr Switch ResetSwitches[] = {{Control::Button1, true},
                                           {Control::BitBtn1, true},
                                           {Control::BitBtn2, false},
                                           {Control::BitBtn4, false},
                                           {Control::BitBtn6, false}};

// Disabling the focused button would let Qt pass the focus on along the tab chain, which can
// land on "Schließen": the keyboard stays on the road instead, on the step that opens next.
inline constexpr Step Clean{Control::BitBtn1, CleanSwitches, Control::BitBtn2, true};
inline constexpr Step Generate{Control::BitBtn2, GenerateSwitches, Control::BitBtn4, true};
inline constexpr Step Transfer{Control::BitBtn4, TransferSwitches, Control::BitBtn5, true};
inline constexpr Step Start{Control::BitBtn5, StartSwitches, Control::None, false};
inline constexpr Step Reset{Control::BitBtn6, ResetSwitches, Control::BitBtn1, false};

// The steps in the order of the road; Enter clicks the default buttons in this order.
inline constexpr std::array<const Step*, 5> Steps{&Clean, &Generate, &Transfer, &Start, &Reset};

// The enabled states at start-up, as the form description sets them.
inline constexpr Switch AtStart[] = {{Control::BitBtn1, true},  {Control::BitBtn2, false}, {Control::BitBtn4, false},
                                     {Control::BitBtn5, false}, {Control::BitBtn6, false}, {Control::Button1, true}};

}  // namespace road
