#pragma once

#include <QImage>
#include <QString>

namespace ledtest {

// The first pixel of `a`'s area, row by row, at which `b` differs from it by more than
// `allowed` in a colour channel, as "x,y: AARRGGBB vs AARRGGBB"; empty where none does.
// Precondition: b holds a's area.
QString FirstPixelApart(const QImage& a, const QImage& b, int allowed = 0);

}  // namespace ledtest
