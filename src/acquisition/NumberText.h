#pragma once
// The number a typed text begins with, as the C library's conversions read it, in the C
// locale whatever the user's.

#include <QString>
#include <cstdint>

// White space, one sign, digits, a decimal point and an exponent. 0 when the text begins with
// no number, and when the number is beyond a double (infinities and NaN are not numbers here).
double LeadingDecimal(const QString& strText);

// White space, one sign and digits; what follows (a decimal point, letters) is dropped. 0 when
// the text begins with no integer; beyond the 32-bit range it stops at the range's end.
std::int32_t LeadingInteger(const QString& strText);
