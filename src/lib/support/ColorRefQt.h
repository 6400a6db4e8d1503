// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stored colour to Qt's and back; Qt Gui, so only the drawing side includes it.

#include "lib/support/ColorRef.h"

#include <QColor>

inline QColor ColorRefToQColor(COLORREF cr) {
    return QColor(int(cr & 0xFF), int((cr >> 8) & 0xFF), int((cr >> 16) & 0xFF));
}

inline COLORREF QColorToColorRef(const QColor& color) {
    return MakeColorRef(std::uint8_t(color.red()), std::uint8_t(color.green()),
                        std::uint8_t(color.blue()));
}
