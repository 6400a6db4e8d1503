// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Skips white space and one sign.
std::string_view SkipToDigits(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return text.substr(i);
}

std::size_t Put(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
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

// Digits with an optional fraction and no exponent, of at most 19 digits whose integer fits a
// double's mantissa, and at most 22 of them after the point: the integer and the power of ten
// are then exact, and one division rounds as the full conversion does. The bytes taken, or 0
// for any other text, which the full conversion reads.
std::size_t ShortDecimal(std::string_view text, double& value) {
    std::uint64_t digits = 0;
    std::size_t count = 0, fraction = 0, i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
        digits = digits * 10 + std::uint64_t(text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count, ++fraction) {
            digits = digits * 10 + std::uint64_t(text[i] - '0');
        }
    }
    if (count == 0 || count > 19 || fraction > 22 || digits > (std::uint64_t(1) << 53) ||
        (i < text.size() && (text[i] == 'e' || text[i] == 'E'))) {
        return 0;
    }
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    value = double(digits) / kPowers[fraction];
    return i;
}

// Six decimals as the full conversion writes them (the exact value rounded half to even), for
// a value below 2^51 / 10^6: its product with 10^6 is then rounded to a whole number by adding
// and taking away 1.5 * 2^52, and where that product lies on a half, its rounding error
// (exact through fma) tells the side the exact value is on. False for other values.
bool ShortFixedSix(double value, char*& out) {
    constexpr double kScale = 1e6;
    constexpr double kLimit = 2251799813685248.0 / kScale; // 2^51 / 10^6
    constexpr double kRound = 6755399441055744.0;          // 1.5 * 2^52
    if (!(std::fabs(value) < kLimit)) {
        return false;
    }
    const double product = value * kScale;
    double units = (product + kRound) - kRound; // halves go to the even one
    const double off = product - units;
    if (off == 0.5 || off == -0.5) {
        const double error = std::fma(value, kScale, -product); // exact: value * 10^6 - product
        if (off == 0.5 && error > 0) {
            units += 1;
        } else if (off == -0.5 && error < 0) {
            units -= 1;
        }
    }
    if (std::signbit(value)) {
        *out++ = '-'; // "-0.000000" too, as the full conversion writes it
    }
    const auto whole = std::uint64_t(std::fabs(units));
    out = std::to_chars(out, out + 20, whole / 1000000).ptr;
    *out++ = '.';
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "62636465666768697071727374757677787980818283848586878889909192"
        "93949596979899";
    const auto fraction = std::uint32_t(whole % 1000000);
    std::memcpy(out, kPairs + 2 * (fraction / 10000), 2);
    std::memcpy(out + 2, kPairs + 2 * (fraction / 100 % 100), 2);
    std::memcpy(out + 4, kPairs + 2 * (fraction % 100), 2);
    out += 6;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A spreadsheet's error value standing where a number should: Excel's and LibreOffice's.
bool SpreadsheetError(std::string_view text) {
    static constexpr std::string_view kErrors[] = {"#num!",  "#div/0!", "#n/a",  "#value!",
                                                   "#null!", "#ref!",   "#name?"};
    text = TrimBlanks(text);
    for (const std::string_view error : kErrors) {
        if (text.size() == error.size() && StartsWithNoCase(text, error)) {
            return true;
        }
    }
    if (!StartsWithNoCase(text, "err:") || text.size() == 4) {
        return false;
    }
    return std::all_of(text.begin() + 4, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

bool LeadingNonFinite(std::string_view text, double& value) {
    bool negative = false;
    const std::string_view rest = SkipToDigits(text, negative);
    if (StartsWithNoCase(rest, "nan")) {
        value = kNaN;
        return true;
    }
    if (StartsWithNoCase(rest, "inf")) {
        value = negative ? -kInf : kInf;
        return true;
    }
    if (SpreadsheetError(text)) {
        value = kNaN;
        return true;
    }
    return false;
}

std::size_t PlainNonFinite(std::string_view text, double& value) {
    if (text.starts_with("nan")) {
        value = kNaN;
        return 3;
    }
    if (text.starts_with("inf")) {
        value = kInf;
        return 3;
    }
    if (text.starts_with("-inf")) {
        value = -kInf;
        return 4;
    }
    return 0;
}

double LeadingDecimal(std::string_view text) {
    bool negative = false;
    const std::string_view rest = SkipToDigits(text, negative);
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        return 0.0; // one sign only
    }
    double value = 0;
    if (ShortDecimal(rest, value) != 0) {
        return negative ? -value : value;
    }
    const auto [stop, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (error != std::errc() || stop == rest.data() || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::size_t PlainDecimal(std::string_view text, double& value) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t taken = ShortDecimal(text.substr(negative ? 1 : 0), value);
    if (taken == 0) {
        return 0;
    }
    value = negative ? -value : value;
    return taken + (negative ? 1 : 0);
}

std::int64_t LeadingInteger64(std::string_view text) {
    bool negative = false;
    const std::string_view rest = SkipToDigits(text, negative);
    // Accumulated toward the sign's side so that the most negative value fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') {
            break;
        }
        const int digit = c - '0';
        value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::int32_t LeadingInteger(std::string_view text) {
    return std::int32_t(std::clamp<std::int64_t>(LeadingInteger64(text),
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::size_t FormatValueText(double dValue, EnumGCMDataType eType, char* out) {
    if (eType == GCM_BOOL) {
        return Put(out, dValue > 0 ? "ON" : "OFF");
    }
    if (std::isnan(dValue)) {
        return Put(out, "nan");
    }
    if (std::isinf(dValue)) {
        return Put(out, dValue > 0 ? "inf" : "-inf");
    }
    if (eType == GCM_REAL) {
        char* end = out;
        if (ShortFixedSix(dValue, end)) {
            return std::size_t(end - out);
        }
        return std::size_t(
            std::to_chars(out, out + kValueTextSize, dValue, std::chars_format::fixed, 6).ptr -
            out);
    }
    return std::size_t(std::to_chars(out, out + kValueTextSize, TruncateSaturating(dValue)).ptr -
                       out);
}
