// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolNameParser.h"

#include <array>

namespace {

// Splits an element name into letters, digits and an optional bit number, then classifies it by
// looking the letters up in a fixed table. The constructor does all the work in one pass from left
// to right, and GetResult only copies out what it stored. The kind stays KIND_INVALID unless the
// pass reaches the end of the name and finds every part it needs.
struct Family {
    const char* letters;
    int kind;
};

constexpr std::array<Family, 14> kFamilies{{
    {"X", CSymbolNameParser::KIND_BIT},
    {"Y", CSymbolNameParser::KIND_BIT},
    {"M", CSymbolNameParser::KIND_BIT},
    {"SM", CSymbolNameParser::KIND_BIT},
    {"S", CSymbolNameParser::KIND_BIT},
    {"LM", CSymbolNameParser::KIND_BIT},
    {"D", CSymbolNameParser::KIND_WORD},
    {"SD", CSymbolNameParser::KIND_WORD},
    {"R", CSymbolNameParser::KIND_WORD},
    {"W", CSymbolNameParser::KIND_WORD},
    {"Z", CSymbolNameParser::KIND_WORD},
    {"V", CSymbolNameParser::KIND_WORD},
    {"T", CSymbolNameParser::KIND_TIMER},
    {"C", CSymbolNameParser::KIND_COUNTER},
}};

// Compares whole strings, so SM is never taken for S and table order does not matter. The letters
// must already be upper case.
int FamilyKind(const QString& upper) {
    for (const Family& f : kFamilies) {
        if (upper == QLatin1String(f.letters)) {
            return f.kind;
        }
    }
    return CSymbolNameParser::KIND_UNKNOWN;
}

// Limited to ASCII, unlike QChar::isLetter, which accepts letters of other scripts.
bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits in the given base; -1 when a digit does not belong to it or the value exceeds 32 bits.
std::int64_t ReadNumber(const QString& digits, int base) {
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int d = c.unicode() - '0';
        if (d < 0 || d >= base) {
            return -1;
        }
        value = value * base + d;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // For "17" in base 8 the value goes 1, then 1 * 8 + 7 = 15.
        if (value > 0xFFFFFFFFLL) {
            return -1;
        }
    }
    return digits.isEmpty() ? -1 : value;
}

} // namespace

bool CSymbolNameParser::IsOctalFamily(const QString& strTypeUpper) {
    return strTypeUpper == QLatin1String("X") || strTypeUpper == QLatin1String("Y");
}

CSymbolNameParser::CSymbolNameParser(const QString& strName, int /*nFlags*/) {
    const QString name = strName.trimmed();
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (i < n && IsAsciiLetter(name[i])) {
        ++i;
    }
    // Letters and digits are stored before the name is validated, so GetResult hands them out for
    // a malformed name too: "D100x" gives D and 100 with KIND_INVALID.
    m_strType = name.left(i);
    const qsizetype digitsStart = i;
    while (i < n && IsDigit(name[i])) {
        ++i;
    }
    m_strNumber = name.mid(digitsStart, i - digitsStart);

    QString bitDigits;
    bool dotted = false;
    if (i < n && name[i] == QLatin1Char('.')) {
        dotted = true;
        const qsizetype bitStart = ++i;
        while (i < n && IsDigit(name[i])) {
            ++i;
        }
        bitDigits = name.mid(bitStart, i - bitStart);
    }

    // i != n catches anything left over, such as a second point; the last test catches "D100."
    // with no bit number.
    if (m_strType.isEmpty() || m_strNumber.isEmpty() || i != n || (dotted && bitDigits.isEmpty())) {
        return; // KIND_INVALID
    }

    const QString upper = m_strType.toUpper();
    const int family = FamilyKind(upper);
    // Bad digits do not make the name invalid: X18 keeps KIND_BIT with address -1, so callers must
    // check the address themselves.
    m_nAddress = ReadNumber(m_strNumber, IsOctalFamily(upper) ? 8 : 10);
    m_strNormalized = name.toUpper();

    if (dotted) {
        // Only whole words have addressable bits.
        if (family != KIND_WORD) {
            return;
        }
        const std::int64_t bit = ReadNumber(bitDigits, 10);
        // -1 means no bit number, so unreadable or huge ones are capped instead: D0.99999 gives
        // 0xFFFF, which callers can reject by range.
        m_nBit = bit < 0 || bit > 0xFFFF ? 0xFFFF : int(bit);
        m_nKind = KIND_WORD_BIT;
        return;
    }
    m_nKind = family;
}

int CSymbolNameParser::GetResult(int& nKind, QString& strType, QString& strNumber,
                                 std::int64_t* pnAddress, int* pnBit,
                                 QString* pstrNormalized) const {
    nKind = m_nKind;
    strType = m_strType;
    strNumber = m_strNumber;
    if (pnAddress) {
        *pnAddress = m_nAddress;
    }
    if (pnBit) {
        *pnBit = m_nBit;
    }
    if (pstrNormalized) {
        *pstrNormalized = m_strNormalized;
    }
    // Letters of an unknown family still count as well formed and return 1.
    return m_nKind != KIND_INVALID ? 1 : 0;
}
