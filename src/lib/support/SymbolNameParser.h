// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Classifies a PLC element name such as "D100", "m5", "X17" or "D100.3".
//
// A name is element-type letters (either case) followed by a decimal address, or a word
// address followed by a point and a bit number. X and Y are numbered in octal. Blanks around
// the name are ignored.

#include <QString>
#include <cstdint>

class CSymbolNameParser {
public:
    // Classification codes.
    enum : int {
        KIND_INVALID = 0,  // not an element name
        KIND_UNKNOWN = 1,  // well formed, but letters of no known family
        KIND_BIT = 2,      // X, Y, M, SM, S, LM
        KIND_WORD = 14,    // D, SD, R, W, Z, V
        KIND_TIMER = 16,   // T
        KIND_COUNTER = 18, // C
        KIND_WORD_BIT = 40 // a bit of a word element: D100.3
    };

    // The second argument is kept for callers written against the original signature; only 0
    // is meaningful.
    explicit CSymbolNameParser(const QString& strName, int nFlags = 0);

    // nKind: classification code; strType: the element-type letters as written; strNumber:
    // the address digits as written. The optional outputs: the address as a number (octal
    // digits read as octal for X and Y; -1 when the digits are not a valid address), the bit
    // number (-1 when there is none) and the normalised name (upper case, no blanks).
    // Returns nonzero when the name is well formed.
    int GetResult(int& nKind, QString& strType, QString& strNumber,
                  std::int64_t* pnAddress = nullptr, int* pnBit = nullptr,
                  QString* pstrNormalized = nullptr) const;

    // The bit number of a dotted word-bit name, or -1.
    int GetDDotValue() const { return m_nBit; }

    // True for the families whose addresses are written in octal (X, Y).
    static bool IsOctalFamily(const QString& strTypeUpper);

private:
    int m_nKind = KIND_INVALID;
    QString m_strType;
    QString m_strNumber;
    std::int64_t m_nAddress = -1;
    int m_nBit = -1;
    QString m_strNormalized;
};
