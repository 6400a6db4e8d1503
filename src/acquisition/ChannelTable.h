// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table's rules, apart from the grid: what a channel's row shows, the column
// widths, and how a typed range becomes a stored one.

#include "lib/communicater/OscilloRecords.h"

#include <QString>
#include <array>

// Grid columns.
enum EnumChannelColumn {
    COL_AXIS_NAME = 0,
    COL_CHANNEL_NAME,
    COL_DATA_TYPE,
    COL_AXIS_MIN,
    COL_AXIS_MAX,
    COL_GEAR,
    CHANNEL_COLUMN_COUNT
};
inline constexpr int kChannelRows = 3; // data rows 1 to 3: X, Y, Z

// "Axis3(Input0-StatusWord)" for AXIS3 with code 16; the name itself when it names no axis
// or the code belongs to no drive object.
QString ChannelDisplayName(const tagOscilloElem& elem);

// Each column's share of the client width, truncated toward zero.
std::array<int, CHANNEL_COLUMN_COUNT> ChannelColumnWidths(int nClientWidth);

// A range as the table shows it: "%.0f".
QString RangeCellText(double dValue);

// What a typed range stores: the decimal number the text begins with (white space, sign,
// digits, point and exponent; 0 when it begins with none, or when it is beyond any double),
// rounded as "%.0f" rounds.
double ParseRangeCell(const QString& strText);
