// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedText.h"

#include <algorithm>
#include <cmath>

QString WithoutNegativeZero(const QString& strText) {
    if (!strText.startsWith(QLatin1Char('-'))) {
        return strText;
    }
    // "-0.00" runs to the end and loses its minus; "-0.05" stops at the 5 and is returned
    // unchanged.
    for (qsizetype i = 1; i < strText.size(); ++i) {
        const QChar c = strText[i];
        if (c.isDigit() && c != QLatin1Char('0')) {
            return strText;
        }
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return strText; // "-inf", an exponent: not a plain zero
        }
    }
    return strText.mid(1);
}

QString FixedText(double dValue, int nDecimals) {
    return WithoutNegativeZero(QString::number(dValue, 'f', nDecimals));
}

int UncertaintyDecimals(double dUncertainty, int nMostDecimals) {
    // Written as a negation so that NaN, which fails every comparison, is caught here too.
    if (!(dUncertainty > 0.0) || !std::isfinite(dUncertainty)) {
        return nMostDecimals;
    }
    // 0.023 gives ceil(1.64) + 1 = 3 decimals; 250 gives -1, raised to 0. nMostDecimals must not
    // be negative, or the clamp has no valid range.
    return std::clamp(int(std::ceil(-std::log10(dUncertainty))) + 1, 0, nMostDecimals);
}

QString FigureText(double dValue, double dUncertainty, int nMostDecimals) {
    return FixedText(dValue, UncertaintyDecimals(dUncertainty, nMostDecimals));
}
