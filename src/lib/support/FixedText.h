// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number with a fixed count of decimals, as ticks and figures show it: a value that rounds
// to zero is "0", never "-0" or "-0.000".

#include <QString>

QString FixedText(double dValue, int nDecimals);

// The same for a text already made: the minus of a value whose digits are all zero dropped.
QString WithoutNegativeZero(const QString& strText);
