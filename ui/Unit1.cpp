#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>

#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "conversion/input_cleaning.h"
#include "panel/colors.h"
#include "panel/lamp_description.h"
#include "panel/lamp_panel.h"
#include "panel/test_sweep.h"
#include "toolkit/announcer.h"
#include "toolkit/bit_button.h"
#include "toolkit/busy_cursor.h"
#include "toolkit/default_button.h"
#include "toolkit/focus_mark.h"
#include "toolkit/group_box_style.h"
#include "toolkit/memo.h"
#include "toolkit/memory_check.h"
#include "toolkit/message_box.h"
#include "toolkit/scroll_into_view.h"
#include "toolkit/text_view.h"
#include "toolkit/window_position.h"
#include "ui/announcements.h"
#include "ui/words.h"

std::string CleanText;
std::string MatrixSource;
led::RowPatterns RowPattern;
led::LampGridWidget* LampGrid = nullptr;
QRgb LedColor = 0;
std::uint8_t TestColumn = 0;

namespace {

// Whether a font family is installed, looked up once per family in the installed families:
// QFontDatabase::hasFamily() runs a fontconfig substitution on every call, and the window
// asks for its two fonts five times.
bool FamilyInstalled(const QString& family)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(family);
    if (found != known.constEnd()) return *found;
    return *known.insert(family, QFontDatabase::families().contains(family, Qt::CaseInsensitive));
}

// The form names two fonts of its original platform. Where they are not installed we use
// their metric twins on purpose: Liberation Mono matches Courier New cell for cell, and
// Liberation Sans is the closest installed match for the window's 11-pixel sans serif
// (DejaVu Sans, fontconfig's own pick, runs about 9 % wider).
QFont DesignFont(const QString& family, int pixelSize, bool bold = false)
{
    QString chosen = family;
    if (!FamilyInstalled(family)) {
        if (family == QLatin1String("Courier New"))
            chosen = QStringLiteral("Liberation Mono");
        else if (family == QLatin1String("MS Sans Serif"))
            chosen = QStringLiteral("Liberation Sans");
    }
    QFont font(chosen);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(family == QLatin1String("Courier New") ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

void SetColors(QWidget* w, QPalette::ColorRole role, QRgb color, bool alsoDisabled)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, QColor(color));
    p.setColor(QPalette::Inactive, role, QColor(color));
    if (alsoDisabled) p.setColor(QPalette::Disabled, role, QColor(color));
    w->setPalette(p);
}

void StyleMemo(QWidget* memo, QRgb textColor)
{
    // The memo's own rendering strategy stays, so the font is set (and the memo laid out for
    // it) once.
    QFont font = DesignFont(QStringLiteral("Courier New"), 16, true);
    font.setStyleStrategy(memo->font().styleStrategy());
    memo->setFont(font);
    // A disabled memo still shows its text in the designed colours, on white.
    SetColors(memo, QPalette::Base, led::clWhite, true);
    SetColors(memo, QPalette::Text, textColor, true);
}

// Greyed text. Captions on buttons take the platform's own grey text; text in a disabled
// field a slightly darker grey, so that it keeps 4.5:1 against the field's background
// (#EFEFEF) even where antialiasing lightens the thin strokes of the 11-pixel font.
constexpr QRgb GreyedCaptionColor = qRgb(0x6D, 0x6D, 0x6D);
constexpr QRgb GreyedFieldTextColor = qRgb(0x62, 0x62, 0x62);

// What a screen reader learns of the window's own widgets. The window is the one window of
// the program, with its title as its name; Qt would offer it as a plain client area, and
// screen readers then find no active window around the focus. A plain frame such as Panel1
// Qt offers with the role of a border, which reaches screen readers as a window of its own
// (unnamed, never active): it is a panel, as the group boxes are, and so is the scroll box
// that holds Panel1.
QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
    const bool plainFrame = className == QLatin1String("QFrame") && !widget->isWindow();
    const bool scrollBox =
        className == QLatin1String("QScrollArea") && object->objectName() == QLatin1String("ScrollBox1");
    if (plainFrame || scrollBox) return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

// How long the window waits for a window manager's frame: 30 ticks of 100 ms.
constexpr int FrameWaitTickMs = 100;
constexpr int FrameWaitTicks = 30;

// Scrolls the box so that the control, when it is inside the box, is shown whole with a
// margin where it fits.
void ScrollIntoView(QScrollArea& box, QWidget* control)
{
    led::ScrollControlIntoView(box, control, 8);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // Before any of the window's widgets is first asked for its accessible interface.
    static const bool accessible = (QAccessible::installFactory(WindowAccessibleFactory), true);
    Q_UNUSED(accessible);
    // The window's font before its controls exist: they inherit it as they are made, rather
    // than each being told of a new font and laid out again afterwards. It is the program's
    // font as well, as the system font is on the original platform: message boxes, menus and
    // the documents the memos make before their own font is set take it, so no other font
    // is looked up for them.
    const QFont windowFont = DesignFont(QStringLiteral("MS Sans Serif"), 11);
    QApplication::setFont(windowFont);
    setFont(windowFont);
    setupUi(this);
    PutContentInScrollBox();
    Timer1 = new led::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    RunningLight1 = new led::RunningLight(this);
    RunningLight1->setObjectName(QStringLiteral("RunningLight1"));
    ApplyDesignLook();
    ConnectHandlers();
    FormCreate();
    MakeLampsReachable();
    Announcer1 = new led::Announcer(this);
    // The first tab stop has the focus when the window first becomes active.
    BitBtn1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    StopRunningLight();
    // The lamps die with the window; the module's reference must not outlive them.
    if (LampGrid != nullptr && LampGrid->window() == this) LampGrid = nullptr;
}

void TForm1::ApplyDesignLook()
{
    // The designed geometry is the frame's; with no frame known yet, the client area takes
    // it, where the platform lets programs place their windows (not on Wayland). Once a
    // window manager has framed the window, the fitting below takes the frame off.
    led::PlaceWindowWhereHonoured(this, DesignedFrameGeometry);

    StyleMemo(Memo1, led::clBlack);
    StyleMemo(Memo2, led::clNavy);

    // Greyed text in the platform's grey rather than the style's pale one, so that the two
    // disabled fields and the greyed captions stay readable and still look disabled.
    {
        QPalette p = palette();
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(GreyedFieldTextColor));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(GreyedCaptionColor));
        setPalette(p);
    }
    // The memos' font as they draw it, unshaped: one font engine serves all three fields.
    Edit2->setFont(Memo1->font());
    StaticText8->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    SetColors(StaticText8, QPalette::WindowText, led::clRed, false);

    auto* groupBoxStyle = new led::GroupBoxStyle(this);
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3}) box->setStyle(groupBoxStyle);
    GroupBox2->setAutoFillBackground(true);
    SetColors(GroupBox2, QPalette::Window, led::clSkyBlue, true);

    NameControlsForScreenReaders();

    // Captions sit at the top of their boxes, as designed, and size themselves to their
    // text, never smaller than designed.
    for (QLabel* label : {Label1, Label2, StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6,
                          StaticText7, StaticText8}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QSize hint = label->sizeHint();
        label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    }
}

void TForm1::NameControlsForScreenReaders()
{
    // Buttons and static texts say their captions (Qt leaves out the access key's ampersand);
    // the group boxes their titles; a control without a caption the caption beside it, and no
    // two controls the same: the spinner is the colour choice, Edit2 the colour it shows. The
    // spinner's value reads as the colour's name.
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3}) box->setAccessibleName(box->title());
    Memo1->setAccessibleName(Label1->text());
    Memo2->setAccessibleName(Label2->text().remove(QLatin1Char(':')));
    Edit1->setAccessibleName(StaticText1->text() + StaticText2->text());
    Edit2->setAccessibleName(QString::fromUtf8(words::Edit2Name));
    UpDown1->setAccessibleName(StaticText4->text());
    UpDown1->setValueText(Edit2->text());
    ScrollBar1->setAccessibleName(StaticText5->text());
}

void TForm1::PutContentInScrollBox()
{
    // Where the window is smaller than Panel1 with its margin (a small screen, or the user
    // shrank it), Panel1 scrolls inside the client area; where it fits, the box shows nothing
    // of its own: no frame, no scroll bars, the window's background.
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    for (QScrollBar* bar : {scrollBox_->horizontalScrollBar(), scrollBox_->verticalScrollBar()})
        bar->setFocusPolicy(Qt::NoFocus);
    // Made inside the box, so that Panel1 moves in with the window's font and palette already
    // in force and is not told of new ones twice.
    auto* content = new QWidget(scrollBox_->viewport());
    content->setObjectName(QStringLiteral("ScrollContent1"));
    content->setMinimumSize(MinimumClientSize);
    Panel1->setParent(content);
    scrollBox_->setWidgetResizable(true);
    scrollBox_->setWidget(content);
    scrollBox_->setGeometry(rect());
    // A control that takes the focus, by Tab, by a click or from the program, comes into view.
    // (Only the box is used: the signal also comes while the window is being destroyed.)
    connect(qApp, &QApplication::focusChanged, scrollBox_,
            [box = scrollBox_](QWidget*, QWidget* now) { ScrollIntoView(*box, now); });
}

QRect TForm1::FrameOnScreen() const
{
    // The screen the window opens on; its free area, less panels and docks.
    const QScreen* where = screen();
    return led::FitFrameToArea(DesignedFrameGeometry, where ? where->availableGeometry() : QRect());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (frameFit_ != FrameFit::NotShown) return;
    frameFit_ = FrameFit::Waiting;
    // On a screen too small for the designed place, the window goes onto the screen before it
    // is mapped; the frame, not known yet, is taken off once it is.
    if (const QRect outer = FrameOnScreen(); outer != DesignedFrameGeometry) led::PlaceWindowWhereHonoured(this, outer);
    // A window manager frames the window some time after it is shown: it reparents it and
    // publishes the frame (_NET_FRAME_EXTENTS), or, where it publishes none, the frame window
    // it was put into gives the frame away. Either moves the client area, so the fitting
    // waits for the moves and resizes that follow; the frame may also be known at once.
    QTimer::singleShot(0, this, &TForm1::FitFrame);
    // The frame can also become known with no move or resize after it (the window manager
    // publishes it last), and a window manager busy with mapping the window may take the
    // geometry asked for otherwise, so each tick of the wait looks again. Without a window
    // manager there is no frame to wait for: the client area is the outer size. A late frame
    // must not make the window jump once the user works with it. The wait is 3 s of a
    // running event loop, counted in ticks: a start-up that holds the loop up (the
    // accessibility bus being started, a loaded machine) does not use it up unseen.
    auto* wait = new QTimer(this);
    wait->setObjectName(QStringLiteral("FrameWait"));
    wait->setInterval(FrameWaitTickMs);
    connect(wait, &QTimer::timeout, this, &TForm1::FrameWaitTick);
    wait->start();
}

void TForm1::FrameWaitTick()
{
    auto* wait = findChild<QTimer*>(QStringLiteral("FrameWait"), Qt::FindDirectChildrenOnly);
    FitFrame();
    // The frame is measured anew each tick: a window manager may still change it, or may
    // have taken another geometry than the one asked for while it mapped the window.
    if (frameFit_ == FrameFit::Placed) {
        if (const auto frame = led::FrameMargins(*this); frame && geometry().marginsAdded(*frame) != frameTarget_)
            PlaceFrame(*frame);
    }
    if (wait != nullptr && ++frameWaitTicks_ < FrameWaitTicks) return;
    frameFit_ = FrameFit::Done;
    if (wait != nullptr) wait->deleteLater();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FitFrame();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scrollBox_->setGeometry(rect());
    // The control with the focus stays in view as the window's size changes.
    ScrollIntoView(*scrollBox_, focusWidget());
    FitFrame();
}

void TForm1::FitFrame()
{
    if (frameFit_ != FrameFit::Waiting) return;
    // The designed size is the outer size: shrink the client area by the frame so that the
    // outer size matches, never below what Panel1 needs, and put the frame where designed.
    // On a smaller screen the frame fits the screen instead, and Panel1 scrolls.
    const auto frame = led::FrameMargins(*this);
    if (!frame || frame->isNull()) return;
    frameFit_ = FrameFit::Placed;
    frameTarget_ = FrameOnScreen();
    PlaceFrame(*frame);
}

void TForm1::PlaceFrame(const QMargins& frame)
{
    QRect client = frameTarget_.marginsRemoved(frame);
    if (frameTarget_ == DesignedFrameGeometry) client.setSize(client.size().expandedTo(MinimumClientSize));
    led::PlaceWindowWhereHonoured(this, client);
}

void TForm1::ConnectHandlers()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Timer1, &led::Timer::timeout, this, &TForm1::Timer1Timer);
    connect(UpDown1, &led::UpDown::clicked, this, &TForm1::UpDown1Click);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(RunningLight1, &led::RunningLight::stepDue, this, &TForm1::RunningLightStep);
    defaultButtons_ = std::make_unique<led::DefaultButtonHandler>(
        this, QList<QAbstractButton*>{BitBtn1, BitBtn2, BitBtn4}, QList<QWidget*>{Memo1});
}

void TForm1::FormCreate()
{
    TestColumn = 1;
    LedColor = led::clRed;
    Edit1->setText(QString::number(498));
    LampGrid = led::CreateLampGrid(GroupBox2);
}

namespace {

// Disabling the focused button would let Qt pass the focus on along the tab chain, which
// can land on "Schließen". Keep the keyboard on the road instead: the step that opens next.
class FocusFollows {
public:
    FocusFollows(QWidget* from, QWidget* to) : to_(to), had_(from->hasFocus()) {}
    ~FocusFollows()
    {
        if (had_ && to_->isEnabled()) to_->setFocus(Qt::OtherFocusReason);
    }
    FocusFollows(const FocusFollows&) = delete;
    FocusFollows& operator=(const FocusFollows&) = delete;

private:
    QWidget* to_;
    bool had_;
};

}  // namespace

namespace {

// What the steps need of memory for each character of their text, beyond what is already
// held; measured (the address space a step adds) with room to spare. Cleaning reads Memo1,
// cleans and fills Memo2 (about 4 bytes a character, 8 allocated); generating copies the
// text and builds the seven row patterns (about 39 bytes a character).
constexpr std::uint64_t CleanBytesPerCharacter = 16;
constexpr std::uint64_t GenerateBytesPerCharacter = 64;

// The enabled state of buttons, to be put back when a step cannot be done after all.
class ButtonStates {
public:
    explicit ButtonStates(std::initializer_list<QAbstractButton*> buttons)
    {
        for (QAbstractButton* button : buttons) states_.push_back({button, button->isEnabled()});
    }
    void restore() const
    {
        for (const auto& [button, enabled] : states_) button->setEnabled(enabled);
    }

private:
    std::vector<std::pair<QAbstractButton*, bool>> states_;
};

}  // namespace

void TForm1::BitBtn1Click()
{
    // A text too large for the memory there is changes nothing: no button, no text. An
    // empty one needs none and gets its own box. (The count includes the final break.)
    const qsizetype characters = Memo1->document()->characterCount() - 1;
    if (!led::MemoryAvailableFor(std::uint64_t(characters) * CleanBytesPerCharacter)) {
        led::ShowOutOfMemoryBox(this);
        return;
    }
    const ButtonStates before{BitBtn1, BitBtn2, BitBtn6};
    const bool memo2WasEmpty = Memo2->text().empty();
    try {
        CleanMemo1();
    } catch (const std::bad_alloc&) {
        // CleanText is replaced last; Memo2 shows it, or nothing after "Eingabetext löschen".
        before.restore();
        memo2WasEmpty ? Memo2->clear() : Memo2->setText(CleanText);
        led::ShowOutOfMemoryBox(this);
    }
}

void TForm1::CleanMemo1()
{
    // A long text takes a while to read, clean and show: the cursor says so meanwhile.
    const led::BusyCursor busy(Memo1->document()->characterCount());
    {
        FocusFollows focus(BitBtn1, BitBtn2);
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(true);
        BitBtn6->setEnabled(true);
    }
    // Read once: nothing can change Memo1 between the check and the cleaning, and a
    // megabyte text costs a noticeable part of the click to read.
    std::string cleaned;
    {
        const std::string raw = Memo1->text();
        if (raw.empty()) {
            led::ShowMessageBox(this, QString::fromUtf8(words::Attention), QString::fromUtf8(words::EmptyInput));
            return;
        }
        cleaned = led::CleanInputText(raw);
    }
    // The raw copy is gone before Memo2 takes its own.
    Memo2->setText(cleaned);
    CleanText.swap(cleaned);
    AnnounceCleaned();
}

void TForm1::BitBtn2Click()
{
    const std::string& text = Memo2->text();
    if (!led::MemoryAvailableFor(std::uint64_t(text.size()) * GenerateBytesPerCharacter)) {
        led::ShowOutOfMemoryBox(this);
        return;
    }
    const ButtonStates before{BitBtn2, BitBtn4};
    try {
        const led::BusyCursor busy(qsizetype(text.size()));
        {
            FocusFollows focus(BitBtn2, BitBtn4);
            BitBtn2->setEnabled(false);
            BitBtn4->setEnabled(true);
        }
        // Built aside and swapped in: a failure leaves the text and the patterns as they were.
        std::string source;
        led::RowPatterns rows;
        led::BuildRowPatterns(text, source, rows);
        MatrixSource.swap(source);
        std::swap(RowPattern, rows);
        AnnounceGenerated();
    } catch (const std::bad_alloc&) {
        before.restore();
        led::ShowOutOfMemoryBox(this);
    }
}

void TForm1::BitBtn4Click()
{
    const ButtonStates before{Button1, BitBtn4, BitBtn5};
    try {
        {
            FocusFollows focus(BitBtn4, BitBtn5);
            Button1->setEnabled(false);
            BitBtn4->setEnabled(false);
            BitBtn5->setEnabled(true);
        }
        led::TransferPattern(*LampGrid, RowPattern, LedColor);
        lampDescription_.transferred(*LampGrid, MatrixSource, RowPattern, LedColor, RunningLight1->now());
        RunningLight1->setPattern(&RowPattern);
        AnnounceTransferred();
    } catch (const std::bad_alloc&) {
        before.restore();
        led::ShowOutOfMemoryBox(this);
    }
}

void TForm1::BitBtn5Click()
{
    BitBtn5->setEnabled(false);
    StartRunningLight();
    Announcer1->announce(announcements::RunningLightStarted(RunningLight1->running()));
}

void TForm1::BitBtn6Click()
{
    const bool runningLightRan = RunningLight1->running();
    Memo1->clear();
    Memo2->clear();
    {
        FocusFollows focus(BitBtn6, BitBtn1);
        Button1->setEnabled(true);
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(false);
        BitBtn4->setEnabled(false);
        BitBtn6->setEnabled(false);
    }
    RunningLight1->forgetPattern();
    led::ResetLamps(*LampGrid);
    lampDescription_.reset(*LampGrid, RunningLight1->now());
    Announcer1->announce(announcements::Reset(runningLightRan && !RunningLight1->running()));
}

void TForm1::Button2Click()
{
    Memo1->clear();
    Memo2->clear();
    Announcer1->announce(announcements::MemosCleared());
}

void TForm1::Button1Click()
{
    led::StartTestSweep(*Timer1);
}

void TForm1::Timer1Timer()
{
    led::TestSweepTick(TestColumn, *Timer1, *LampGrid, LedColor);
    lampDescription_.sweepTicked(*LampGrid, !Timer1->enabled(), RunningLight1->now());
    AnnounceSweepTick();
}

void TForm1::ScrollBar1Change()
{
    led::SetTestSweepInterval(*Timer1, ScrollBar1->value());
    RunningLight1->setClockTime(ScrollBar1->value());
}

void TForm1::UpDown1Click(led::UpDown::Button)
{
    led::SelectLedColor(UpDown1->position(), LedColor, *Edit2);
    UpDown1->setValueText(Edit2->text());
}

void TForm1::StartRunningLight()
{
    // After a reset without a new transfer there is no pattern, and nothing starts.
    RunningLight1->start(ScrollBar1->value());
}

void TForm1::StopRunningLight()
{
    if (RunningLight1 != nullptr) RunningLight1->stop();
}

void TForm1::RunningLightStep(quint64 step)
{
    if (LampGrid != nullptr) RunningLight1->show(step, LedColor, *LampGrid, lampDescription_);
    AnnounceLampsWhileFocused();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    StopRunningLight();
    QWidget::closeEvent(event);
}

void TForm1::MakeLampsReachable()
{
    // Right after the designed last stop, Button2, so that the designed order among the
    // form's own controls stays as it is and Tab goes on from the lamps to the first stop.
    LampGrid->setObjectName(QStringLiteral("LampGrid"));
    LampGrid->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(Button2, LampGrid);
    new led::FocusMark(LampGrid);
}

void TForm1::AnnounceCleaned()
{
    Announcer1->announce(announcements::Cleaned(CleanText));
}

void TForm1::AnnounceGenerated()
{
    // Six lamp columns to a character cell.
    Announcer1->announce(announcements::Generated(RowPattern.front().size() / 6));
}

void TForm1::AnnounceTransferred()
{
    Announcer1->announce(announcements::LampsShow(LampGrid->accessibleDescription()));
}

void TForm1::AnnounceSweepTick()
{
    // Only the tick that ends the sweep: what every lamp shows then.
    if (!Timer1->enabled())
        Announcer1->announce(led::DescribeLitColumns(LampGrid->lampColors()));
    else
        AnnounceLampsWhileFocused();
}

void TForm1::AnnounceLampsWhileFocused()
{
    if (LampGrid == nullptr) return;
    const QString now = LampGrid->accessibleDescription();
    if (!LampGrid->hasFocus()) {
        lampsAnnounced_ = now;
        return;
    }
    if (now == lampsAnnounced_) return;
    lampsAnnounced_ = now;
    Announcer1->announce(announcements::LampsShow(now));
}
