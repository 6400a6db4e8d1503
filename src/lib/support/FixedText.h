// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number with a fixed count of decimals, as ticks and figures show it: a value that rounds
// to zero is "0", never "-0" or "-0.000".

#include <QString>

QString FixedText(double dValue, int nDecimals);

// The same for a text already made: the minus of a value whose digits are all zero dropped.
QString WithoutNegativeZero(const QString& strText);

// The decimals that show two significant digits of an uncertainty, so that a figure's last
// digit is at its scale: 0 to nMostDecimals, and nMostDecimals for none (0) or no number.
int UncertaintyDecimals(double dUncertainty, int nMostDecimals);

// A figure with the decimals its uncertainty allows; without one (noise-free data, an exact
// position) all nMostDecimals, so that nothing small is rounded to 0.
QString FigureText(double dValue, double dUncertainty, int nMostDecimals);
