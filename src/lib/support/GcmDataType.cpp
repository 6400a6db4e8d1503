// SPDX-License-Identifier: GPL-3.0-or-later
#include "GcmDataType.h"

#include <array>
#include <utility>

namespace {

// Translates type codes to names and back by searching one table, so both directions agree.
constexpr std::array<std::pair<EnumGCMDataType, const char*>, 7> kNames{{
    {GCM_BOOL, "BOOL"},
    {GCM_WORD, "WORD"},
    {GCM_INT, "INT"},
    {GCM_DWORD, "DWORD"},
    {GCM_DINT, "DINT"},
    {GCM_REAL, "REAL"},
    {GCM_BYTE, "BYTE"},
}};

} // namespace

QString g_DataTypeToStr(EnumGCMDataType eType) {
    for (const auto& [code, name] : kNames) {
        if (code == eType) {
            return QString::fromLatin1(name);
        }
    }
    // A combined value such as 3 (GCM_BOOL | GCM_WORD) equals no entry and ends here.
    return QStringLiteral("INT");
}

EnumGCMDataType g_StrToDataType(const QString& strText) {
    const QString text = strText.trimmed();
    for (const auto& [code, name] : kNames) {
        // For example, " dint " is trimmed, matches DINT and gives 16.
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return code;
        }
    }
    return GCM_INT;
}
