// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From dialog units to pixels, with the base units of the template's font.

#include <QRect>
#include <QString>

struct tagBaseUnits {
    double x = 6.0;  // average character width in pixels
    double y = 13.0; // character height in pixels
};

// The original fonts' base units at 96 DPI (Tahoma 8 pt: 6 x 13; SimSun 9 pt: 6 x 12), scaled
// to the screen's logical DPI. Another font is measured.
tagBaseUnits BaseUnitsForFont(const QString& strFontName, int nPointSize, double dLogicalDpi);

// As Windows does: x * baseX / 4 and y * baseY / 8, rounded to the nearest pixel.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const tagBaseUnits& base);
int DialogUnitsToPixelsX(int x, const tagBaseUnits& base);
int DialogUnitsToPixelsY(int y, const tagBaseUnits& base);
