// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers out of texts: the short-decimal shortcut must give the full conversion's
// double to the last bit.

#include "acquisition/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// The full conversion of an unsigned body, negated for a minus sign.
double Reference(bool negative, const std::string& body) {
    double value = 0;
    const auto [stop, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || stop == body.data() || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string Digits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits += char('0' + random() % 10);
    }
    return digits;
}

} // namespace

TEST(NumberText, LeadingDecimalCases) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5},
        {"-0.000001", -0.000001},
        {" +7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"3.25xyz", 3.25},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"5e", 5.0},
        {"--1", 0.0},
        {".", 0.0},
        {"", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"1e999", 0.0},
        {"9007199254740993", 9007199254740992.0}, // beyond 2^53: the full conversion rounds
        {"0.1", 0.1},
        {"123456789.123456", 123456789.123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(LeadingDecimal(c.text)),
                  std::bit_cast<std::uint64_t>(c.expected))
            << c.text;
    }
    EXPECT_TRUE(std::signbit(LeadingDecimal("-0")));
}

TEST(NumberText, LeadingDecimalMatchesTheFullConversionOnRandomTexts) {
    std::mt19937_64 random(7);
    for (int n = 0; n < 200000; ++n) {
        const bool negative = random() % 2 == 0;
        std::string body = Digits(random, int(random() % 21));
        if (random() % 4 != 0) {
            body += '.' + Digits(random, int(random() % 24));
        }
        if (random() % 8 == 0) {
            body += "e" + std::to_string(int(random() % 40) - 20);
        }
        const std::string text = (negative ? "-" : "") + body;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(LeadingDecimal(text)),
                  std::bit_cast<std::uint64_t>(Reference(negative, body)))
            << text;
    }
}

// REAL values are written with six decimals by a shortcut below 2^52 / 10^6; it must give the
// full conversion's text, halves (exact in binary) rounded to the even digit included.
TEST(NumberText, RealTextMatchesTheFullConversion) {
    std::vector<double> values = {
        0.0078125,     -0.0078125,        0.0234375,  2.5e-7, -1e-9,  -0.0,          0.0,
        4503599627.37, 4503599627.370497, 4503599628, 1e300,  -1e300, 999999.9999995};
    std::mt19937_64 random(11);
    for (int n = 0; n < 300000; ++n) {
        switch (n % 4) {
        case 0: // anything in the shortcut's range and a little past it
            values.push_back(std::ldexp(double(random() >> 11), -53) *
                             std::pow(10.0, double(random() % 22) - 10) * (random() % 2 ? 1 : -1));
            break;
        case 1: // halves of the sixth decimal and their neighbours
            values.push_back(
                std::nextafter(double(std::int64_t(random() % 100000000) - 50000000) / 128.0,
                               random() % 3 == 0 ? 1e300 : -1e300));
            break;
        case 2:
            values.push_back(double(std::int64_t(random() % 100000000) - 50000000) / 128.0);
            break;
        default: // track-like values: whole, halves and thousandths
            values.push_back(double(std::int64_t(random() % 2000000) - 1000000) / 1000.0);
            break;
        }
    }
    char text[kValueTextSize];
    char expected[kValueTextSize];
    for (const double value : values) {
        const std::string_view got(text, FormatValueText(value, GCM_REAL, text));
        const std::string_view want(expected,
                                    std::size_t(std::to_chars(expected, expected + kValueTextSize,
                                                              value, std::chars_format::fixed, 6)
                                                    .ptr -
                                                expected));
        ASSERT_EQ(got, want) << std::hexfloat << value;
    }
}
