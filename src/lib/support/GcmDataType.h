// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PLC value types shared by the link library, the support library and the system.

#include "GcmDataTypeCodes.h"

#include <QString>

// "BOOL", "WORD", "INT", "DWORD", "DINT", "REAL" or "BYTE". A code outside the enumeration
// gets "INT", the name the system shows for it and the type it decodes as.
QString g_DataTypeToStr(EnumGCMDataType eType);

// Inverse of g_DataTypeToStr; blanks around the name and letter case are ignored.
// An unknown text gives GCM_INT, the type of a plain channel.
EnumGCMDataType g_StrToDataType(const QString& strText);
