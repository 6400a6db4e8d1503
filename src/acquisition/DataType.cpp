#include "DataType.h"

#include "lib/support/IntToFloat.h"

#include <charconv>
#include <cmath>
#include <limits>

double DecodeRaw(std::uint32_t dwRaw, EnumGCMDataType eType) {
    switch (eType) {
    case GCM_WORD:
    case GCM_DWORD:
    case GCM_BYTE:
        return double(dwRaw);
    case GCM_REAL:
        return double(g_IntToFloat(dwRaw));
    default:
        return double(std::int32_t(dwRaw));
    }
}

namespace {

QString NonFiniteText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
}

long long TruncateSaturating(double value) {
    // 2^63 is exact in double; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) {
        return std::numeric_limits<long long>::max();
    }
    if (value < -kLimit) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(value); // truncates toward zero
}

} // namespace

QString FormatValue(double dValue, EnumGCMDataType eType) {
    if (eType == GCM_BOOL) {
        return dValue > 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    if (!std::isfinite(dValue)) {
        return NonFiniteText(dValue);
    }
    if (eType == GCM_REAL) {
        // What %f prints in the C locale, whatever the user's locale: Qt's own formatting
        // drops the sign of -0.0.
        char text[400]; // the largest finite double takes 309 digits before the point
        const auto end =
            std::to_chars(text, text + sizeof text, dValue, std::chars_format::fixed, 6);
        return QString::fromLatin1(text, end.ptr - text);
    }
    return QString::number(TruncateSaturating(dValue));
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
