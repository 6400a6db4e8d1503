#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Skips white space and one sign; the rest must not begin with another sign.
const char* SkipToDigits(const char* p, const char* end, bool& negative) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) {
        ++p;
    }
    return p;
}

} // namespace

double LeadingDecimal(const QString& strText) {
    const QByteArray bytes = strText.toLatin1();
    const char* const end = bytes.constData() + bytes.size();
    bool negative = false;
    const char* p = SkipToDigits(bytes.constData(), end, negative);
    if (p < end && (*p == '-' || *p == '+')) {
        return 0.0;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error != std::errc() || stop == p || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::int32_t LeadingInteger(const QString& strText) {
    const QByteArray bytes = strText.toLatin1();
    const char* const end = bytes.constData() + bytes.size();
    bool negative = false;
    const char* p = SkipToDigits(bytes.constData(), end, negative);
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = std::min(kLimit, value * 10 + (*p - '0'));
    }
    if (negative) {
        value = -value;
    }
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
