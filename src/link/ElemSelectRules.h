// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel dialog's rules, apart from its widgets: the element types it offers, how a
// channel name splits, the data type a list text stands for, and the counter rule.

#include "lib/support/GcmDataType.h"

#include <QString>
#include <QStringList>
#include <utility>

struct tagElemType {
    const char* pszLetters;
    int nMaxAddr;
};

// In list order; the channel dialog adds "Axis Parameters" behind them.
inline constexpr tagElemType kElemTypes[] = {
    {"C", 263}, {"T", 511}, {"D", 7999}, {"SD", 1023}, {"R", 32767}, {"W", 32767},
};
inline constexpr int kElemTypeCount = int(std::size(kElemTypes));
inline constexpr int kTimerItem = 1;
inline constexpr int kDefaultChannelItem = 2;         // D, the family of the default channels
inline constexpr int kAxisParamItem = kElemTypeCount; // the list item after the element types
inline constexpr int kAxisCount = 32;

// On a Modbus link the dialog offers the four Modbus areas instead, addresses from 0.
inline constexpr tagElemType kModbusAreas[] = {
    {"HR", 65535}, {"IR", 65535}, {"CO", 65535}, {"DI", 65535}};
// The data types a Modbus area offers: BOOL for coils and discrete inputs, else INT, DINT, REAL.
QStringList ModbusAreaTypes(const QString& strLetters);

// The list text of an element type: "C(0~263)".
QString ElemTypeItemText(const tagElemType& type);

// Splits at the first decimal digit: ("D", "100") for D100, ("", "XYZ") without a digit.
std::pair<QString, QString> SplitElemName(const QString& strName);

// The address an edit holds: its leading decimal digits (0 without any), at most a value
// beyond every element type's range.
long long AddressValue(const QString& strText);

// The data type a data-type list text stands for: DINT 16, REAL 32, anything else INT 4.
EnumGCMDataType DataTypeOfText(const QString& strText);

// Counters below 200 are 16-bit, from 200 on 32-bit: INT becomes DINT at 200 and above,
// DINT and REAL become INT below 200; REAL stays REAL from 200 on. Other letters: unchanged.
EnumGCMDataType ApplyCounterRule(const QString& strLetters, long long nAddr, EnumGCMDataType eType);
