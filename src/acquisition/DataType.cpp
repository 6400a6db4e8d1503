// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataType.h"

#include "NumberText.h"
#include "lib/support/IntToFloat.h"

// Converts a raw sample word to a double by its type, and turns values and types into display
// text. The same type must go to DecodeRaw and FormatValue, since the double no longer tells how
// the word was read.
double DecodeRaw(std::uint32_t dwRaw, EnumGCMDataType eType) {
    switch (eType) {
    case GCM_WORD:
    case GCM_DWORD:
    case GCM_BYTE:
        return double(dwRaw);
    case GCM_REAL:
        return double(g_IntToFloat(dwRaw));
    default:
        // The sign comes from bit 31: 0xFFFFFFFF gives -1 here, but 4294967295 as a DWORD.
        return double(std::int32_t(dwRaw));
    }
}

QString FormatValue(double dValue, EnumGCMDataType eType) {
    char text[kValueTextSize];
    return QString::fromLatin1(text, qsizetype(FormatValueText(dValue, eType, text)));
}

QString ChannelTableTypeText(EnumGCMDataType eType) {
    switch (eType) {
    case GCM_BOOL:
        return QStringLiteral("BOOL");
    case GCM_DWORD:
    case GCM_DINT:
        return QStringLiteral("DINT");
    case GCM_REAL:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INT");
    }
}

QString ChannelDialogTypeText(EnumGCMDataType eType) {
    return eType == GCM_BOOL ? QStringLiteral("INT") : ChannelTableTypeText(eType);
}
