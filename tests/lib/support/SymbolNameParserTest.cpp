// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/SymbolNameParser.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Runs one parameterised test over a table of element names, well-formed and malformed. NameCase
// holds a name and what the parser must report for it, with -1 standing for no address or no bit.
// CaseName turns a name into a legal test name, and PrintTo makes a failure show the name itself.
struct NameCase {
    const char* name;
    int kind;
    const char* letters;
    const char* number;
    std::int64_t address;
    int bit;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

std::string CaseName(const ::testing::TestParamInfo<NameCase>& info) {
    // The index keeps test names unique and non-empty: D100.15, at index 10, gives 10_D100_15, and
    // the empty name gives 0_.
    std::string out = std::to_string(info.index) + "_";
    for (const char* p = info.param.name; *p; ++p) {
        // isalnum is undefined for negative char values, hence the cast.
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return out;
}

class SymbolNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SymbolNames, Classify) {
    const NameCase& c = GetParam();
    int kind = -1;
    QString letters;
    QString number;
    // Starts at -2, which no case expects, so an output the parser leaves unset shows as a
    // failure.
    std::int64_t address = -2;
    int bit = -2;
    const CSymbolNameParser parser(QString::fromLatin1(c.name), 0);
    const int ok = parser.GetResult(kind, letters, number, &address, &bit);

    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(letters, QString::fromLatin1(c.letters));
    // The digits are kept as written: y007 reports 007 with address 7, and D99999999999 keeps its
    // digits though its address is -1.
    EXPECT_EQ(number, QString::fromLatin1(c.number));
    // X and Y numbers are octal, so X17 gives 15, while X8 gives -1 and is still a KIND_BIT.
    EXPECT_EQ(address, c.address);
    // Not limited to the 16 bits of a word: D100.16 reports 16, and D1.99999999999 is capped at
    // 0xFFFF.
    EXPECT_EQ(bit, c.bit);
    EXPECT_EQ(parser.GetDDotValue(), c.bit);
    EXPECT_EQ(ok, c.kind != CSymbolNameParser::KIND_INVALID ? 1 : 0);
}

using P = CSymbolNameParser;

// The names the element write checks, then the malformed ones.
INSTANTIATE_TEST_SUITE_P(
    ElementWrite, SymbolNames,
    ::testing::Values(NameCase{"m5", P::KIND_BIT, "m", "5", 5, -1},
                      NameCase{"T5", P::KIND_TIMER, "T", "5", 5, -1},
                      NameCase{"c7", P::KIND_COUNTER, "c", "7", 7, -1},
                      NameCase{"D100", P::KIND_WORD, "D", "100", 100, -1},
                      NameCase{"SD12", P::KIND_WORD, "SD", "12", 12, -1},
                      NameCase{"SM3", P::KIND_BIT, "SM", "3", 3, -1},
                      NameCase{"X8", P::KIND_BIT, "X", "8", -1, -1},
                      NameCase{"X17", P::KIND_BIT, "X", "17", 15, -1},
                      NameCase{"Y19", P::KIND_BIT, "Y", "19", -1, -1},
                      NameCase{"y007", P::KIND_BIT, "y", "007", 7, -1},
                      NameCase{"D100.15", P::KIND_WORD_BIT, "D", "100", 100, 15},
                      NameCase{"D100.16", P::KIND_WORD_BIT, "D", "100", 100, 16},
                      NameCase{"R5.3", P::KIND_WORD_BIT, "R", "5", 5, 3},
                      NameCase{"D1.99999999999", P::KIND_WORD_BIT, "D", "1", 1, 0xFFFF},
                      NameCase{"LM3", P::KIND_BIT, "LM", "3", 3, -1},
                      NameCase{"V0", P::KIND_WORD, "V", "0", 0, -1},
                      NameCase{"  D7 ", P::KIND_WORD, "D", "7", 7, -1},
                      NameCase{"QQ4", P::KIND_UNKNOWN, "QQ", "4", 4, -1}),
    CaseName);

// What was read before the fault is still reported: D10A yields letters D and number 10 with
// address -1. The last case has valid syntax and stays a KIND_WORD; its number is just too large
// for an address.
INSTANTIATE_TEST_SUITE_P(Malformed, SymbolNames,
                         ::testing::Values(NameCase{"", P::KIND_INVALID, "", "", -1, -1},
                                           NameCase{"100", P::KIND_INVALID, "", "100", -1, -1},
                                           NameCase{"D", P::KIND_INVALID, "D", "", -1, -1},
                                           NameCase{"D10A", P::KIND_INVALID, "D", "10", -1, -1},
                                           NameCase{"D10.", P::KIND_INVALID, "D", "10", -1, -1},
                                           NameCase{"M5.3", P::KIND_INVALID, "M", "5", 5, -1},
                                           NameCase{"D 10", P::KIND_INVALID, "D", "", -1, -1},
                                           NameCase{"D99999999999", P::KIND_WORD, "D",
                                                    "99999999999", -1, -1}),
                         CaseName);

} // namespace
