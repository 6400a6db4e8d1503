#include "platform/win/DialogUnits.h"
#include "platform/win/IpAddressCtrl.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(ip.GetAddress(address), 0);
    EXPECT_EQ(address, 0u);
}

} // namespace
