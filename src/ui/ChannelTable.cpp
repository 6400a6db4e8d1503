/*
 * Turns channel and range values into the text of a table and back, and divides the table's width
 * among its columns. The functions share no state. ParseRangeCell sends its result through
 * RangeCellText, so the number it returns is the one the cell will show.
 */
#include "ChannelTable.h"

#include "acquisition/DriveObjects.h"

#include <charconv>
#include <cmath>

QString ChannelDisplayName(const tagOscilloElem& elem) {
    if (!elem.strName.contains(QLatin1String("AXIS"))) {
        return elem.strName;
    }
    const int object = FindDriveObjectByCode(elem.wObjCode);
    if (object < 0) {
        return elem.strName;
    }
    // The first four characters are replaced whatever they are: "AXIS1" becomes
    // "Axis1(Input1-ActPosition)".
    return QStringLiteral("Axis") + elem.strName.mid(4) + QLatin1Char('(') +
           QString::fromLatin1(g_driveObjects[std::size_t(object)].pszName) + QLatin1Char(')');
}

std::array<int, CHANNEL_COLUMN_COUNT> ChannelColumnWidths(int nClientWidth) {
    constexpr double kShares[CHANNEL_COLUMN_COUNT] = {0.08, 0.5, 0.08, 0.15, 0.15, 0.04};
    std::array<int, CHANNEL_COLUMN_COUNT> widths{};
    for (int c = 0; c < CHANNEL_COLUMN_COUNT; ++c) {
        // Fractions are cut off, so the columns may fall short of the width: 110 gives 8, 55, 8,
        // 16, 16 and 4, together 107.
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
    const QByteArray bytes = strText.toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) {
        ++p;
    }
    if (p < end && *p == '-') {
        return 0.0; // one sign only
    }
    // from_chars takes no sign of its own but a minus; digits, point and exponent only.
    double value = 0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    // Text after the number is ignored, so "12abc" gives 12; no number or one out of range gives
    // 0.
    if (error != std::errc() || stop == p || !std::isfinite(value)) {
        return 0.0;
    }
    if (negative) {
        value = -value;
    }
    // Rounds to the whole number displayed: "2.6" gives 3.
    return RangeCellText(value).toDouble();
}
