// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The element write's rules, apart from the dialog: which names may be written, the data type
// an element family takes, and the value text that goes to the PLC.

#include "lib/support/GcmDataType.h"

#include <QString>

// Data-type list index ("BOOL", "INT", "DINT", "REAL") to code; any other index is REAL.
EnumGCMDataType WriteTypeOfIndex(int nTypeIndex);

// Nonzero when the element name may be written; strLetters receives its family letters in
// upper case, also on refusal.
int CheckWriteElem(const QString& strName, QString& strLetters);

// Bit families (M, SM, S, X, Y) are written as BOOL; timers and counters keep the chosen type;
// any other family turns a chosen BOOL into INT.
EnumGCMDataType WriteTypeForFamily(const QString& strLetters, EnumGCMDataType eChosen);

// On a Modbus link: the type a writable name takes (BOOL for a coil COn or a register bit
// HRn.b, the chosen INT, DINT or REAL for a holding register HRn), or 0 when the name cannot
// be written (input registers, discrete inputs, anything else).
EnumGCMDataType ModbusWriteType(const QString& strName, EnumGCMDataType eChosen);

// The value as the PLC takes it: REAL "%f" of the leading number; BOOL "ON" above 0, else
// "OFF"; INT and DINT "%d" of the leading integer.
QString WriteValueText(const QString& strValue, EnumGCMDataType eType);
