#pragma once

// The main window of the LED matrix program and the program's module-level state.
//
// How text flows to the lamps: the user edits Memo1 and clicks BitBtn1; its handler reads
// Memo1 as Windows-1252 bytes with CR LF line breaks (toolkit/memo.h), cleans them with
// CleanInputText into CleanText and shows the result in the read-only Memo2, which lays out
// only the lines in view (toolkit/text_view.h). BitBtn2 reads Memo2 back (the memo, not
// CleanText, is the hand-over) and BuildRowPatterns turns it into MatrixSource and the
// seven RowPattern strings. BitBtn4 paints the first 102 pattern columns onto LampGrid in
// LedColor (panel/lamp_panel.h). BitBtn5 starts the running light (panel/running_light.h):
// RunningLight1, a timer of its own, keeps a reference to the RowPattern of the last
// transfer and, one step per clock time of ScrollBar1, has RunningLightStep paint the next
// 102 columns of its tape onto LampGrid in LedColor, read at every step; the step follows
// the clock, not the count of ticks. Independently, Button1 starts the test sweep: Timer1
// lights one column per tick at the interval ScrollBar1 sets, with TestColumn counting the
// columns (panel/test_sweep.h). The lamp grid's description tells screen readers what the
// lamps show (panel/lamp_description.h): the characters of MatrixSource in view after the
// transfer and at each step, the lit columns during the sweep, at most once in two seconds while
// the lamps move. BitBtn6 stops the running light and forgets the pattern; closing the
// window stops it. Each handler first switches the buttons that lead the user along clean,
// generate, transfer, start, as one table says (ui/road.h); BitBtn6 leads back. Each step
// then tells a screen reader its result once (ui/announcements.h); the lamp grid is a tab
// stop after the designed ones, where a screen reader reads what the lamps show and, while it
// has the focus, their changes. A paste, a clean and a generate first make sure the memory
// they need is there (toolkit/memory_check.h); where it is not, or an allocation fails all
// the same, a box says so and nothing changes. Panel1 sits in a scroll
// box that scrolls only where the window is smaller than designed (a small screen).

#include <QRgb>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/row_patterns.h"
#include "panel/lamp_color_grid.h"
#include "panel/lamp_description.h"
#include "panel/lamp_grid.h"
#include "panel/running_light.h"
#include "toolkit/timer.h"
#include "toolkit/up_down.h"
#include "ui/designed_frame.h"
#include "ui/road.h"
#include "ui_Unit1.h"

class QScrollArea;

namespace led {
class Announcer;
class DefaultButtonHandler;
}  // namespace led

// Module-level state, one instance for the whole run, alive from start-up to exit.
// Strings start empty and numbers at zero; FormCreate gives LedColor and TestColumn their
// first values.
extern std::string CleanText;          // result of the last successful cleaning
extern std::string MatrixSource;       // the generator's copy of the text it rendered
extern led::RowPatterns RowPattern;    // the seven rows the lamp grid shows
extern led::LampGridWidget* LampGrid;  // the 714 lamps, owned by the window
extern QRgb LedColor;                  // colour of lamps painted from now on
extern std::uint8_t TestColumn;        // the column the next sweep tick lights, 1 to 103

// The one window, Form1. Its controls are the public fields of the form description
// (Ui::TForm1); its handlers carry the names of the controls and events they serve.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Not visual, so not part of the form description; disabled, interval 10 ms.
    led::Timer* Timer1 = nullptr;
    // The running light's own timer and clock, not visual either.
    led::RunningLight* RunningLight1 = nullptr;
    // Tells screen readers each step's result without moving the focus (ui/announcements.h).
    led::Announcer* Announcer1 = nullptr;

    void FormCreate();
    void BitBtn2Click();
    void BitBtn4Click();
    void Button1Click();
    void Timer1Timer();
    void UpDown1Click(led::UpDown::Button button);
    void ScrollBar1Change();
    void BitBtn1Click();
    void BitBtn6Click();
    void BitBtn5Click();
    void Button2Click();

    // Shows step `step` of the running light: the tape of the transferred pattern from
    // column `step` on, in LedColor as it is now, and its description.
    void RunningLightStep(quint64 step);

    // The road's button the table (ui/road.h) names `control`; nullptr for None.
    QAbstractButton* RoadButton(road::Control control) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyDesignLook();
    void NameControlsForScreenReaders();
    void ConnectHandlers();
    void PutContentInScrollBox();

    // The lamp grid as one more tab stop after the designed ones, with a focus cue, so that
    // a screen reader user can ask what the lamps show.
    void MakeLampsReachable();
    // Announces the result of the step just done, once.
    void AnnounceCleaned();
    void AnnounceGenerated();
    void AnnounceTransferred();
    void AnnounceSweepTick();
    // While the lamp grid has the focus, each change of its description (at most one in two
    // seconds) is announced too: Orca 43 fails on the description change Qt 6.4 sends.
    void AnnounceLampsWhileFocused();

    // Switches the road's buttons as `step` does, the keyboard following where it was on the
    // step's button.
    void TakeStep(const road::Step& step);
    void StartRunningLight();
    void StopRunningLight();
    // The clean itself, once the memory for it is known to be there.
    void CleanMemo1();

    std::unique_ptr<led::DefaultButtonHandler> defaultButtons_;
    led::LampGridDescription lampDescription_;
    QString lampsAnnounced_;  // the grid's description when it was last announced
    // Holds Panel1; scrolls it where the window is smaller than Panel1 needs.
    QScrollArea* scrollBox_ = nullptr;
};
