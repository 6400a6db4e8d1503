// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetricsF>
#include <cmath>

namespace {

struct KnownFont {
    const char16_t* name;
    int pointSize;
    double baseX;
    double baseY;
};

// Measured on Windows at 96 DPI: the dialog base units the original templates were laid out with.
constexpr KnownFont kKnownFonts[] = {
    {u"Tahoma", 8, 6.0, 13.0},
    {u"宋体", 9, 6.0, 12.0},
    {u"SimSun", 9, 6.0, 12.0},
};

} // namespace

tagBaseUnits BaseUnitsForFont(const QString& strFontName, int nPointSize, double dLogicalDpi) {
    const double scale = dLogicalDpi > 0 ? dLogicalDpi / 96.0 : 1.0;
    for (const KnownFont& f : kKnownFonts) {
        if (strFontName == QString::fromUtf16(f.name) && nPointSize == f.pointSize) {
            return {f.baseX * scale, f.baseY * scale};
        }
    }
    // Any other font: its own average width of the Latin letters and its height.
    QFont font(strFontName, nPointSize);
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = int(metrics.horizontalAdvance(letters));
    return {double((width / 26 + 1) / 2), std::round(metrics.height())};
}

int DialogUnitsToPixelsX(int x, const tagBaseUnits& base) {
    return int(std::lround(x * base.x / 4.0));
}

int DialogUnitsToPixelsY(int y, const tagBaseUnits& base) {
    return int(std::lround(y * base.y / 8.0));
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const tagBaseUnits& base) {
    const int left = DialogUnitsToPixelsX(x, base);
    const int top = DialogUnitsToPixelsY(y, base);
    const int right = DialogUnitsToPixelsX(x + cx, base);
    const int bottom = DialogUnitsToPixelsY(y + cy, base);
    return QRect(left, top, right - left, bottom - top);
}
