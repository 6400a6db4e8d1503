// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ChannelFamily.h"
#include "link/ModbusWordOrder.h"

#include <gtest/gtest.h>

namespace {

// The channels a run would send, against the link's family: the first that does not fit.
TEST(ChannelFamily, TheFirstChannelTheLinkCannotSampleIsNamed) {
    struct Case {
        QStringList names;
        bool modbus;
        int foreign;
    } const cases[] = {
        {{"D0", "D1", "D2"}, false, -1},     {{"D0", "AXIS1", "C200"}, false, -1},
        {{"HR0", "HR2", "HR4"}, false, 0}, // kept from a Modbus link, now on serial
        {{"D0", "hr2", "D2"}, false, 1},     {{"HR0", "IR2", "CO4"}, true, -1},
        {{"HR0", "DI7", "HR4.3"}, true, -1}, {{"HR0", "D11", "HR4"}, true, 1},
        {{"AXIS0", "HR2", "HR4"}, true, 0}, // an axis parameter is the PLC's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ForeignChannel(c.names, c.modbus), c.foreign) << c.names.join(',').toStdString();
    }
}

// Registers as the device sends them, read in the order of the settings and the other one.
TEST(ModbusWordOrder, ASmallValueReadInTheWrongOrderIsSuspect) {
    struct Case {
        std::uint16_t first, second;
        bool lowFirst;
        std::int32_t chosen, other;
        bool suspect;
    } const cases[] = {
        {0x0000, 0x1F40, false, 8000, 524288000, false},      // right order
        {0x0000, 0x1F40, true, 524288000, 8000, true},        // wrong order
        {0xFFFF, 0xE0C0, true, -524222465, -8000, true},      // negative, wrong order
        {0x1F40, 0x0000, true, 8000, 524288000, false},       // low word first, right
        {0x0000, 0x0000, true, 0, 0, false},                  // standing at 0: no telling
        {0xFFFF, 0xFFFF, false, -1, -1, false},               //
        {0x001E, 0x8480, false, 2000000, -2071986146, false}, // large either way: no alarm
        {0x15B2, 0x0001, false, 363986945, 71090, true},      // the ellipse of a wrong order
    };
    for (const Case& c : cases) {
        const tagWordOrderCheck check = CheckWordOrder(c.first, c.second, c.lowFirst);
        EXPECT_EQ(check.nChosen, c.chosen) << c.first << ' ' << c.second;
        EXPECT_EQ(check.nOther, c.other) << c.first << ' ' << c.second;
        EXPECT_EQ(check.bSuspect, c.suspect) << c.first << ' ' << c.second;
    }
}

} // namespace
