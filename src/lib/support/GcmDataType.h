#pragma once
// PLC value types shared by the link library, the support library and the system.

#include <QString>
#include <cstdint>

// Codes are single bits; the link library and the state file carry them as 32-bit values.
enum EnumGCMDataType : std::uint32_t {
    GCM_BOOL = 1,
    GCM_WORD = 2,
    GCM_INT = 4,
    GCM_DWORD = 8,
    GCM_DINT = 16,
    GCM_REAL = 32,
    GCM_BYTE = 64,
};

// "BOOL", "WORD", "INT", "DWORD", "DINT", "REAL" or "BYTE". A code outside the enumeration
// gets "INT", the name the system shows for it and the type it decodes as.
QString g_DataTypeToStr(EnumGCMDataType eType);

// Inverse of g_DataTypeToStr; blanks around the name and letter case are ignored.
// An unknown text gives GCM_INT, the type of a plain channel.
EnumGCMDataType g_StrToDataType(const QString& strText);
