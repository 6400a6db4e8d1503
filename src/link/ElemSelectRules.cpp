// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElemSelectRules.h"

#include <algorithm>

// Converts between the texts of the channel dialog and the values behind them: list labels, split
// names, addresses and data types. The functions keep no state and report no errors; text they do
// not recognise gives a fallback such as 0 or GCM_INT.
QString ElemTypeItemText(const tagElemType& type) {
    return QStringLiteral("%1(0~%2)").arg(QString::fromLatin1(type.pszLetters)).arg(type.nMaxAddr);
}

std::pair<QString, QString> SplitElemName(const QString& strName) {
    for (qsizetype i = 0; i < strName.size(); ++i) {
        const char16_t c = strName[i].unicode();
        if (c >= u'0' && c <= u'9') {
            return {strName.left(i), strName.mid(i)};
        }
    }
    // Without a digit the whole text lands in the address half, and the letters stay empty.
    return {QString(), strName};
}

long long AddressValue(const QString& strText) {
    constexpr long long kBeyondEveryRange = 1LL << 40;
    long long value = 0;
    for (QChar c : strText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        // Capping at every digit keeps long input from overflowing, and a capped value stays at
        // the cap. "12a" gives 12.
        value = std::min(kBeyondEveryRange, value * 10 + (c.unicode() - u'0'));
    }
    return value;
}

EnumGCMDataType DataTypeOfText(const QString& strText) {
    if (strText == QLatin1String("DINT")) {
        return GCM_DINT;
    }
    if (strText == QLatin1String("REAL")) {
        return GCM_REAL;
    }
    return GCM_INT;
}

EnumGCMDataType ApplyCounterRule(const QString& strLetters, long long nAddr,
                                 EnumGCMDataType eType) {
    if (strLetters != QLatin1String("C")) {
        return eType;
    }
    // C200 turns INT into DINT and keeps REAL; C199 turns every type into INT.
    if (nAddr >= 200) {
        return eType == GCM_INT ? GCM_DINT : eType;
    }
    return GCM_INT;
}

QStringList ModbusAreaTypes(const QString& strLetters) {
    if (strLetters == QLatin1String("CO") || strLetters == QLatin1String("DI")) {
        return {QStringLiteral("BOOL")};
    }
    return {QStringLiteral("INT"), QStringLiteral("DINT"), QStringLiteral("REAL")};
}
