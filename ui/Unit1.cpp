#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPalette>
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
#include "toolkit/bit_button.h"
#include "toolkit/busy_cursor.h"
#include "toolkit/default_button.h"
#include "toolkit/group_box_style.h"
#include "toolkit/memo.h"
#include "toolkit/memory_check.h"
#include "toolkit/message_box.h"
#include "toolkit/text_view.h"
#include "toolkit/window_position.h"

std::string CleanText;
std::string MatrixSource;
led::RowPatterns RowPattern;
led::LampGridWidget* LampGrid = nullptr;
QRgb LedColor = 0;
std::uint8_t TestColumn = 0;

namespace {

// The form names two fonts of its original platform. Where they are not installed we use
// their metric twins on purpose: Liberation Mono matches Courier New cell for cell, and
// Liberation Sans is the closest installed match for the window's 11-pixel sans serif
// (DejaVu Sans, fontconfig's own pick, runs about 9 % wider).
QFont DesignFont(const QString& family, int pixelSize, bool bold = false)
{
    QString chosen = family;
    if (!QFontDatabase::hasFamily(family)) {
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

constexpr const char* EmptyInputTitle = "Achtung";
constexpr const char* EmptyInputText = "Die Eingabeseite darf nicht leer sein!";

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // The window's font before its controls exist: they inherit it as they are made, rather
    // than each being told of a new font and laid out again afterwards.
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    setupUi(this);
    Timer1 = new led::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    RunningLight1 = new led::RunningLight(this);
    RunningLight1->setObjectName(QStringLiteral("RunningLight1"));
    ApplyDesignLook();
    ConnectHandlers();
    FormCreate();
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
    // The form description gives the client size; place the frame where it was designed,
    // where the platform lets programs place their windows (not on Wayland).
    led::MoveWindowWhereHonoured(this, DesignedFrameGeometry.topLeft());
    resize(DesignedFrameGeometry.size());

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
    Edit2->setFont(DesignFont(QStringLiteral("Courier New"), 16, true));
    StaticText8->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    SetColors(StaticText8, QPalette::WindowText, led::clRed, false);

    auto* groupBoxStyle = new led::GroupBoxStyle(this);
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3}) box->setStyle(groupBoxStyle);
    GroupBox2->setAutoFillBackground(true);
    SetColors(GroupBox2, QPalette::Window, led::clSkyBlue, true);

    NameControlsForScreenReaders();

    // Captions sit at the top of their boxes, as designed, and size themselves to their
    // text, never smaller than designed.
    for (QLabel* label : {Label1, Label2, StaticText1, StaticText2, StaticText3, StaticText4,
                          StaticText5, StaticText6, StaticText7, StaticText8}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QSize hint = label->sizeHint();
        label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    }
}

void TForm1::NameControlsForScreenReaders()
{
    // Buttons and static texts say their captions (Qt leaves out the access key's ampersand);
    // the group boxes their titles; a control without a caption the caption beside it.
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3}) box->setAccessibleName(box->title());
    Memo1->setAccessibleName(Label1->text());
    Memo2->setAccessibleName(Label2->text().remove(QLatin1Char(':')));
    Edit1->setAccessibleName(StaticText1->text() + StaticText2->text());
    Edit2->setAccessibleName(StaticText4->text());
    UpDown1->setAccessibleName(StaticText4->text());
    ScrollBar1->setAccessibleName(StaticText5->text());
}

void TForm1::UpdateLampDescription(int firstColumn)
{
    LampGrid->setAccessibleDescription(led::LampDescription(MatrixSource, RowPattern, firstColumn, LedColor));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (frameFit_ != FrameFit::NotShown) return;
    frameFit_ = FrameFit::Waiting;
    // A window manager frames the window some time after it is shown: it reparents it and
    // publishes the frame (_NET_FRAME_EXTENTS), or, where it publishes none, Qt measures the
    // frame window it was put into. Either moves the client area, so the fitting waits for
    // the moves and resizes that follow; the frame may also be known at once.
    QTimer::singleShot(0, this, &TForm1::FitFrame);
    // Without a window manager there is no frame to wait for: the client area is the outer
    // size. A late frame must not make the window jump once the user works with it.
    QTimer::singleShot(3000, this, [this] {
        if (frameFit_ == FrameFit::Waiting) frameFit_ = FrameFit::Done;
    });
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FitFrame();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitFrame();
}

void TForm1::FitFrame()
{
    if (frameFit_ != FrameFit::Waiting) return;
    // The designed size is the outer size: shrink the client area by the frame so that the
    // outer size matches, never below what Panel1 needs, and put the frame where designed.
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    frameFit_ = FrameFit::Done;
    resize((DesignedFrameGeometry.size() - frame).expandedTo(MinimumClientSize));
    led::MoveWindowWhereHonoured(this, DesignedFrameGeometry.topLeft());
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
            led::ShowMessageBox(this, QString::fromUtf8(EmptyInputTitle), QString::fromUtf8(EmptyInputText));
            return;
        }
        cleaned = led::CleanInputText(raw);
    }
    // The raw copy is gone before Memo2 takes its own.
    Memo2->setText(cleaned);
    CleanText.swap(cleaned);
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
        UpdateLampDescription(1);
        RunningLight1->setPattern(&RowPattern);
    } catch (const std::bad_alloc&) {
        before.restore();
        led::ShowOutOfMemoryBox(this);
    }
}

void TForm1::BitBtn5Click()
{
    BitBtn5->setEnabled(false);
    StartRunningLight();
}

void TForm1::BitBtn6Click()
{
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
    runningLightCells_.clear();
    led::ResetLamps(*LampGrid);
    LampGrid->setAccessibleDescription(QString());
}

void TForm1::Button2Click()
{
    Memo1->clear();
    Memo2->clear();
}

void TForm1::Button1Click()
{
    led::StartTestSweep(*Timer1);
}

void TForm1::Timer1Timer()
{
    led::TestSweepTick(TestColumn, *Timer1, *LampGrid, LedColor);
}

void TForm1::ScrollBar1Change()
{
    led::SetTestSweepInterval(*Timer1, ScrollBar1->value());
    RunningLight1->setClockTime(ScrollBar1->value());
}

void TForm1::UpDown1Click(led::UpDown::Button)
{
    led::SelectLedColor(UpDown1->position(), LedColor, *Edit2);
}

void TForm1::StartRunningLight()
{
    // After a reset without a new transfer there is no pattern, and nothing starts.
    RunningLight1->start(ScrollBar1->value());
    if (!RunningLight1->running()) return;
    runningLightCells_.build(MatrixSource);
    // The first step sets the description in any case.
    runningLightDescribed_.assign(1, '\0');
}

void TForm1::StopRunningLight()
{
    if (RunningLight1 != nullptr) RunningLight1->stop();
}

void TForm1::RunningLightStep(quint64 step)
{
    const led::RowPatterns* pattern = RunningLight1->pattern();
    if (pattern == nullptr || LampGrid == nullptr) return;
    led::RunningLightFrame(*pattern, step, LedColor, runningLightFrame_);
    LampGrid->setLampColors(runningLightFrame_);
    DescribeRunningLightStep(step);
}

void TForm1::DescribeRunningLightStep(quint64 step)
{
    // As after a transfer: the characters in view and the colour, nothing while no lamp is lit.
    // The description changes at most once a cell, so it is set only when it changes.
    bool lit = false;
    for (int r = 1; r <= led::LampColors::Rows && !lit; ++r)
        for (int c = 1; c <= led::LampColors::Columns && !lit; ++c)
            lit = runningLightFrame_.at(r, c) != led::LampOffColor;
    if (lit)
        runningLightCells_.shownAt(MatrixSource, led::RunningLightPatternLength(*RunningLight1->pattern()), step,
                                   runningLightShown_);
    else
        runningLightShown_.clear();
    if (runningLightShown_ == runningLightDescribed_ && LedColor == runningLightDescribedColor_) return;
    runningLightDescribed_ = runningLightShown_;
    runningLightDescribedColor_ = LedColor;
    LampGrid->setAccessibleDescription(lit ? led::DescribeShownCharacters(runningLightShown_, LedColor) : QString());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    StopRunningLight();
    QWidget::closeEvent(event);
}
