/*
 * Builds German sentences from the UTF-8 templates in ui/words.h and the caller's arguments; the
 * functions keep no state and speak nothing themselves, they only return the text.
 */
#include "ui/announcements.h"

#include "toolkit/cp1252.h"
#include "ui/words.h"

namespace announcements {

QString Cleaned(std::string_view cleanText)
{
    if (cleanText.empty()) return QString::fromUtf8(words::CleanedTextEmpty);
    // Windows-1252 has one byte per character, so cutting at a byte count never splits one; 250
    // bytes give 200 read out and 50 counted as the rest.
    const QString begin = led::FromWindows1252(cleanText.substr(0, CleanedTextSpoken));
    QString spoken = begin;
    if (cleanText.size() > CleanedTextSpoken)
        spoken = QString::fromUtf8(words::CleanedTextGoesOn)
                     .arg(begin)
                     .arg(static_cast<qulonglong>(cleanText.size() - CleanedTextSpoken));
    return QString::fromUtf8(words::CleanedText).arg(spoken);
}

QString Generated(std::size_t cells)
{
    // Only 1 needs the singular noun; 0 takes the plural template.
    if (cells == 1) return QString::fromUtf8(words::GeneratedOneCell);
    return QString::fromUtf8(words::GeneratedCells).arg(static_cast<qulonglong>(cells));
}

QString LampsShow(const QString& lampDescription)
{
    if (lampDescription.isEmpty()) return QString::fromUtf8(words::LampsOff);
    return QString::fromUtf8(words::LampsShow).arg(lampDescription);
}

QString RunningLightStarted(bool runs)
{
    return QString::fromUtf8(runs ? words::RunningLightStarted : words::RunningLightWithoutPattern);
}

QString Reset(bool runningLightStopped)
{
    const QString reset = QString::fromUtf8(words::ResetDone);
    // The stop is told first, and only if a light was running.
    return runningLightStopped ? QString::fromUtf8(words::RunningLightStopped) + QLatin1Char(' ') + reset : reset;
}

QString MemosCleared()
{
    return QString::fromUtf8(words::MemosCleared);
}

}  // namespace announcements
