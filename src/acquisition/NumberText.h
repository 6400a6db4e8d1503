// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in texts, as the C library's conversions read and "%d"/"%f" write them, in the C
// locale whatever the user's. Plain C++ on bytes.

#include "lib/support/GcmDataTypeCodes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// White space, one sign, digits, a decimal point and an exponent. 0 when the text begins with
// no number, and when the number is beyond a double (infinities and NaN are not numbers here).
double LeadingDecimal(std::string_view text);

// A plain decimal at the text's front (no white space or "+", at most one "-", digits with at
// most one point, no exponent, short enough to be read exactly) as LeadingDecimal reads it:
// the bytes it takes, or 0 when the text does not begin so (LeadingDecimal then reads it).
std::size_t PlainDecimal(std::string_view text, double& value);

// A value that is not a finite number, spelled as the C library reads one ("nan", "nan(...)",
// "inf", "infinity", any case, after white space and one sign) or as a spreadsheet writes an
// error value in a number's place (the whole text, blanks aside: "#NUM!", "#DIV/0!", "#N/A",
// "#VALUE!", "#NULL!", "#REF!", "#NAME?", "Err:502"). True with the value: NaN (always the
// same quiet NaN) or an infinity; false, value unchanged, for any other text.
bool LeadingNonFinite(std::string_view text, double& value);

// "nan", "inf" or "-inf" at the text's front, as FormatValueText writes them: the bytes taken,
// or 0 (LeadingNonFinite then reads it).
std::size_t PlainNonFinite(std::string_view text, double& value);

// White space, one sign and digits; what follows (a decimal point, letters) is dropped. 0 when
// the text begins with no integer; beyond the range it stops at the range's end.
std::int64_t LeadingInteger64(std::string_view text);
std::int32_t LeadingInteger(std::string_view text);

// The text FormatValue gives (BOOL "ON"/"OFF", REAL six decimals, others the value truncated
// to a 64-bit integer; "nan", "inf", "-inf") into out, which holds kValueTextSize bytes.
// Returns its length.
inline constexpr std::size_t kValueTextSize = 400; // the largest double has 309 digits
std::size_t FormatValueText(double dValue, EnumGCMDataType eType, char* out);
