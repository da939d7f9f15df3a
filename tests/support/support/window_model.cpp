/*
 * Holds the expected enabled states of the window's controls for each step and reads the lamp
 * colours from a rendered image. RoadButtons is the one table behind both setting and checking the
 * buttons. The two difference functions return an empty string on agreement, so a test can compare
 * against that and show the text on failure.
 */
#include "support/window_model.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "panel/lamp_grid.h"

namespace ledtest {

std::map<QString, bool> RoadButtons(RoadStep step)
{
    const auto row = [](bool b1, bool b2, bool b4, bool b5, bool b6, bool t1) {
        return std::map<QString, bool>{{"BitBtn1", b1}, {"BitBtn2", b2}, {"BitBtn4", b4},
                                       {"BitBtn5", b5}, {"BitBtn6", b6}, {"Button1", t1}};
    };
    switch (step) {
    case RoadStep::StartUp: return row(true, false, false, false, false, true);
    case RoadStep::Clean: return row(false, true, false, false, true, true);
    case RoadStep::Generate: return row(false, false, true, false, true, true);
    case RoadStep::Transfer: return row(false, false, false, true, true, false);
    case RoadStep::Start: return row(false, false, false, false, true, false);
    case RoadStep::Reset: return row(true, false, false, false, false, true);
    // Differs from Reset only in BitBtn5, which is enabled here.
    case RoadStep::ResetBeforeStart: return row(true, false, false, true, false, true);
    }
    return {};
}

void SetRoadButtons(QWidget& form, RoadStep step)
{
    // A button that is not found is skipped here, whereas EnabledStateDifference reports it as
    // missing.
    for (const auto& [name, on] : RoadButtons(step))
        if (auto* button = form.findChild<QWidget*>(name)) button->setEnabled(on);
}

const QStringList& AlwaysEnabled()
{
    static const QStringList names{"BitBtn3", "Button2", "Memo1", "UpDown1", "ScrollBar1"};
    return names;
}

const QStringList& AlwaysDisabled()
{
    static const QStringList names{"Memo2", "Edit1", "Edit2"};
    return names;
}

QString EnabledStateDifference(const QWidget& form, RoadStep step)
{
    // The map merges the six road buttons with the five and three fixed controls. It is sorted by
    // name, so the first difference reported is the first in that order.
    std::map<QString, bool> expected = RoadButtons(step);
    for (const QString& name : AlwaysEnabled()) expected[name] = true;
    for (const QString& name : AlwaysDisabled()) expected[name] = false;
    for (const auto& [name, on] : expected) {
        const auto* control = form.findChild<const QWidget*>(name);
        if (control == nullptr) return name + QStringLiteral(" is missing");
        // isEnabled() is also false when a parent is disabled, so a disabled container shows up
        // here as well.
        if (control->isEnabled() != on)
            return name + (on ? QStringLiteral(" is disabled") : QStringLiteral(" is enabled"));
    }
    return {};
}

led::LampColors SeenLamps(QWidget& groupBox)
{
    const QImage image = groupBox.grab().toImage();
    led::LampColors seen;
    // The alpha bits are set to opaque because LampColors are compared as whole values; a
    // differing alpha would otherwise count as a different colour.
    for (int r = 1; r <= led::LampColors::Rows; ++r)
        for (int c = 1; c <= led::LampColors::Columns; ++c)
            seen.set(r, c, image.pixel(led::LampGridWidget::lampRectInGroupBox(r, c).center()) | 0xFF000000u);
    return seen;
}

QString DescribeLampDifference(const led::LampColors& seen, const led::LampColors& expected)
{
    // Columns form the outer loop, so a difference at lamp (2, 1) is reported before one at (1,
    // 2).
    for (int c = 1; c <= led::LampColors::Columns; ++c)
        for (int r = 1; r <= led::LampColors::Rows; ++r)
            if (seen.at(r, c) != expected.at(r, c))
                return QStringLiteral("lamp (%1, %2) is #%3, expected #%4")
                    .arg(r)
                    .arg(c)
                    .arg(seen.at(r, c) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.at(r, c) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}

}  // namespace ledtest
