/*
 * Compares two images pixel by pixel and reports the first difference above a tolerance.
 */
#include "support/pixels.h"

#include <algorithm>
#include <cstdlib>

namespace ledtest {

QString FirstPixelApart(const QImage& a, const QImage& b, int allowed)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest channel difference decides: 102030 against 102533 gives max(0, 5, 3) =
            // 5, reported when allowed is 4 but not when it is 5. Alpha does not count.
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (d > allowed) return QStringLiteral("%1,%2: %3 vs %4").arg(x).arg(y).arg(p, 8, 16).arg(q, 8, 16);
        }
    }
    return {};
}

}  // namespace ledtest
