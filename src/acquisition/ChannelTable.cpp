// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelTable.h"

#include "acquisition/DriveObjects.h"
#include "acquisition/NumberText.h"

#include <charconv>

// Turns channel records and typed ranges into the texts, widths and numbers the table uses. A
// typed range is stored by way of its own cell text, so the stored number is the one displayed.
QString ChannelDisplayName(const tagOscilloElem& elem) {
    if (!elem.strName.contains(QLatin1String("AXIS"))) {
        return elem.strName;
    }
    const int object = FindDriveObjectByCode(elem.wObjCode);
    if (object < 0) {
        return elem.strName;
    }
    return QStringLiteral("Axis") + elem.strName.mid(4) + QLatin1Char('(') +
           QString::fromLatin1(g_driveObjects[std::size_t(object)].pszName) + QLatin1Char(')');
}

std::array<int, CHANNEL_COLUMN_COUNT> ChannelColumnWidths(int nClientWidth) {
    constexpr double kShares[CHANNEL_COLUMN_COUNT] = {0.08, 0.5, 0.08, 0.15, 0.15, 0.04};
    std::array<int, CHANNEL_COLUMN_COUNT> widths{};
    for (int c = 0; c < CHANNEL_COLUMN_COUNT; ++c) {
        // Truncation can leave a few pixels over: a width of 333 gives 26, 166, 26, 49, 49 and 13,
        // 329 in all.
        widths[std::size_t(c)] = int(kShares[c] * nClientWidth);
    }
    return widths;
}

QString RangeCellText(double dValue) {
    char text[400]; // the largest finite double takes 309 digits
    const auto end = std::to_chars(text, text + sizeof text, dValue, std::chars_format::fixed, 0);
    return QString::fromLatin1(text, end.ptr - text);
}

double ParseRangeCell(const QString& strText) {
    const QByteArray text = strText.toLatin1();
    // Printing before parsing does the rounding, with exact halves going to the even digit: "2.5"
    // stores 2 and "3.5" stores 4.
    return RangeCellText(LeadingDecimal({text.constData(), std::size_t(text.size())})).toDouble();
}
