#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "conversion/input_cleaning.h"
#include "panel/colors.h"
#include "panel/lamp_description.h"
#include "panel/lamp_panel.h"
#include "panel/panel_words.h"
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
#include "toolkit/toolkit_words.h"
#include "toolkit/window_fit.h"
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

// Hands the toolkit and the panel the program's words they show.
void InstallWords()
{
    led::SetToolkitWords({.closeCaption = words::CloseCaption,
                          .retryCaption = words::RetryCaption,
                          .outOfMemoryTitle = words::Attention,
                          .outOfMemoryText = words::OutOfMemory,
                          .pasteFailedTitle = words::Attention,
                          .pasteFailedText = words::PasteBrokenOff});
    led::SetPanelWords({.red = words::Red,
                        .green = words::Green,
                        .blue = words::Blue,
                        .yellow = words::Yellow,
                        .charactersInColour = words::CharactersInColour,
                        .allLampsLit = words::AllLampsLit,
                        .columnsLit = words::ColumnsLit,
                        .lightsOne = words::LightsOne,
                        .lightsMany = words::LightsMany,
                        .listComma = words::ListComma,
                        .listAnd = words::ListAnd});
}

// What a client area must hold to show Panel1 whole: Panel1 at its designed place, with
// the margin left and above it.
QSize PanelExtent(const QWidget& panel1)
{
    return {panel1.x() + panel1.width(), panel1.y() + panel1.height()};
}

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
    // Before the buttons of a kind take their captions.
    static const bool spoken = (InstallWords(), true);
    Q_UNUSED(spoken);
    // The window's font before its controls exist: they inherit it as they are made, rather
    // than each being told of a new font and laid out again afterwards. It is the program's
    // font as well, as the system font is on the original platform: message boxes, menus and
    // the documents the memos make before their own font is set take it, so no other font
    // is looked up for them.
    const QFont windowFont = DesignFont(QStringLiteral("MS Sans Serif"), 11);
    QApplication::setFont(windowFont);
    setFont(windowFont);
    setupUi(this);
    // The form description's initial states are the road's start.
    for (const road::Switch& s : road::AtStart) Q_ASSERT(RoadButton(s.control)->isEnabled() == s.enabled);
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
    // The designed geometry is the frame's, on the screen's free area; the client area must
    // hold Panel1 with its margin.
    new led::WindowFit(this, DesignedFrameGeometry, PanelExtent(*Panel1));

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
    content->setMinimumSize(PanelExtent(*Panel1));
    Panel1->setParent(content);
    scrollBox_->setWidgetResizable(true);
    scrollBox_->setWidget(content);
    scrollBox_->setGeometry(rect());
    // A control that takes the focus, by Tab, by a click or from the program, comes into view.
    // (Only the box is used: the signal also comes while the window is being destroyed.)
    connect(qApp, &QApplication::focusChanged, scrollBox_,
            [box = scrollBox_](QWidget*, QWidget* now) { ScrollIntoView(*box, now); });
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scrollBox_->setGeometry(rect());
    // The control with the focus stays in view as the window's size changes.
    ScrollIntoView(*scrollBox_, focusWidget());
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
    QList<QAbstractButton*> byEnter;
    for (const road::Step* step : road::Steps)
        if (step->byEnter) byEnter.append(RoadButton(step->button));
    defaultButtons_ = std::make_unique<led::DefaultButtonHandler>(this, byEnter, QList<QWidget*>{Memo1});
}

QAbstractButton* TForm1::RoadButton(road::Control control) const
{
    switch (control) {
    case road::Control::BitBtn1: return BitBtn1;
    case road::Control::BitBtn2: return BitBtn2;
    case road::Control::BitBtn4: return BitBtn4;
    case road::Control::BitBtn5: return BitBtn5;
    case road::Control::BitBtn6: return BitBtn6;
    case road::Control::Button1: return Button1;
    case road::Control::None: break;
    }
    return nullptr;
}

void TForm1::TakeStep(const road::Step& step)
{
    const bool hadFocus = RoadButton(step.button)->hasFocus();
    for (const road::Switch& s : step.switches) RoadButton(s.control)->setEnabled(s.enabled);
    if (QAbstractButton* next = RoadButton(step.focusTo); next != nullptr && hadFocus && next->isEnabled())
        next->setFocus(Qt::OtherFocusReason);
    // At most one of the default buttons is open, so Enter has one step to take.
    Q_ASSERT(std::count_if(road::Steps.begin(), road::Steps.end(), [this](const road::Step* s) {
                 return s->byEnter && RoadButton(s->button)->isEnabled();
             }) <= 1);
}

void TForm1::FormCreate()
{
    TestColumn = 1;
    LedColor = led::clRed;
    Edit1->setText(QString::number(498));
    LampGrid = led::CreateLampGrid(GroupBox2);
}

namespace {

// What the steps need of memory for each character of their text, beyond what is already
// held; measured (the address space a step adds) with room to spare. Cleaning reads Memo1,
// cleans and fills Memo2 (about 4 bytes a character, 8 allocated); generating copies the
// text and builds the seven row patterns (about 39 bytes a character).
constexpr std::uint64_t CleanBytesPerCharacter = 16;
constexpr std::uint64_t GenerateBytesPerCharacter = 64;

// The enabled state of the buttons a step switches, to be put back when the step cannot be
// done after all.
class ButtonStates {
public:
    ButtonStates(const TForm1& form, const road::Step& step)
    {
        for (const road::Switch& s : step.switches) {
            QAbstractButton* button = form.RoadButton(s.control);
            states_.push_back({button, button->isEnabled()});
        }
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
    const ButtonStates before(*this, road::Clean);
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
    TakeStep(road::Clean);
    // Read once: nothing can change Memo1 between the check and the cleaning, and a
    // megabyte text costs a noticeable part of the click to read. The text is cleaned as it
    // is read, piece by piece: its uncleaned bytes are never all in memory.
    bool anyInput = false;
    std::string cleaned = Memo1->text(led::CleanInputBytes, anyInput);
    if (!anyInput) {
        led::ShowMessageBox(this, QString::fromUtf8(words::Attention), QString::fromUtf8(words::EmptyInput));
        return;
    }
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
    const ButtonStates before(*this, road::Generate);
    try {
        const led::BusyCursor busy(qsizetype(text.size()));
        TakeStep(road::Generate);
        // Takes its memory before it changes anything: a failure leaves the text and the
        // patterns as they were. Rows of the size they had keep their memory.
        led::BuildRowPatterns(text, MatrixSource, RowPattern);
        AnnounceGenerated();
    } catch (const std::bad_alloc&) {
        before.restore();
        led::ShowOutOfMemoryBox(this);
    }
}

void TForm1::BitBtn4Click()
{
    const ButtonStates before(*this, road::Transfer);
    try {
        TakeStep(road::Transfer);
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
    TakeStep(road::Start);
    StartRunningLight();
    Announcer1->announce(announcements::RunningLightStarted(RunningLight1->running()));
}

void TForm1::BitBtn6Click()
{
    const bool runningLightRan = RunningLight1->running();
    Memo1->clear();
    Memo2->clear();
    TakeStep(road::Reset);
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
