// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/DialogUnits.h"
#include "platform/win/IpAddressCtrl.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the conversion of dialog units to pixels and the four-field address control. Base units
// come from a font, point size and DPI, and the conversions scale by them: a quarter of the width
// across, an eighth of the height down. The address tests set, read, clear and retype a value
// through the control's fields.
TEST(DialogUnits, BaseUnitsOfTheOriginalFontsScaleWithDpi) {
    const tagBaseUnits tahoma = BaseUnitsForFont(QStringLiteral("Tahoma"), 8, 96);
    EXPECT_EQ(tahoma.x, 6.0);
    EXPECT_EQ(tahoma.y, 13.0);
    const tagBaseUnits simsun = BaseUnitsForFont(QString::fromUtf16(u"宋体"), 9, 144);
    EXPECT_EQ(simsun.x, 9.0);
    EXPECT_EQ(simsun.y, 18.0);
    const tagBaseUnits other = BaseUnitsForFont(QStringLiteral("DejaVu Sans"), 8, 96);
    EXPECT_GT(other.x, 3.0);
    EXPECT_GT(other.y, 8.0);
}

TEST(DialogUnits, ConvertsEdgesAndRoundsAsWindows) {
    const tagBaseUnits base{6.0, 13.0};
    // Left is 747 * 6 / 4 = 1120.5, so 1121; the right edge 797 gives 1195.5, so 1196, and the
    // width is 75.
    EXPECT_EQ(DialogUnitsToPixels(747, 375, 50, 40, base), QRect(1121, 609, 75, 65));
    EXPECT_EQ(DialogUnitsToPixels(2, 1, 728, 352, base), QRect(3, 2, 1092, 572));
    EXPECT_EQ(DialogUnitsToPixelsX(813, base), 1220); // 1219.5 rounds up
    EXPECT_EQ(DialogUnitsToPixelsY(0, base), 0);
}

TEST(IpAddressCtrl, OctetsInHostOrder) {
    CIpAddressCtrl ip;
    ip.SetAddress(0xC0A8010Au);
    EXPECT_EQ(ip.Field(0)->text(), QStringLiteral("192"));
    EXPECT_EQ(ip.Field(3)->text(), QStringLiteral("10"));
    std::uint32_t address = 0;
    EXPECT_EQ(ip.GetAddress(address), 4);
    EXPECT_EQ(address, 0xC0A8010Au);
    ip.ClearAddress();
    // The return value counts filled fields, here none.
    EXPECT_EQ(ip.GetAddress(address), 0);
    EXPECT_EQ(address, 0u);
}

// Typing an address over another replaces it field by field: a point moves on (and is
// swallowed right after a full field moved on by itself).
TEST(IpAddressCtrl, TypingAnAddressOverAnother) {
    // In "1..2" the second point does not skip a field: 2 replaces 168, and the last two fields
    // keep 1 and 10.
    const struct {
        const char* typed;
        std::uint32_t address;
    } cases[] = {{"127.0.0.1", 0x7F000001u}, {"10.1.22.3", 0x0A011603u}, {"1..2", 0x0102010Au}};
    for (const auto& c : cases) {
        CIpAddressCtrl ip;
        ip.SetAddress(0xC0A8010Au);
        ip.show();
        ip.Field(0)->setFocus();
        ip.Field(0)->selectAll();
        for (const char ch : std::string(c.typed)) {
            // Focus moves between fields while typing, so the target is looked up for each key.
            QTest::keyClick(ip.focusWidget(), ch);
        }
        std::uint32_t address = 0;
        ip.GetAddress(address);
        EXPECT_EQ(address, c.address) << c.typed;
    }
}

} // namespace
