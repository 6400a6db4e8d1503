// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/SoftAddrMap.h"

#include <gtest/gtest.h>

namespace {

// Exercises a map that owns its heap-allocated entries. CountedEntry adds one to a caller's
// counter when it is destroyed, which makes the map's deletions visible; the counter must outlive
// the map, hence the inner scope in the ownership test. A further test converts octal addresses in
// place.
struct CountedEntry : tagSoftAddr {
    CountedEntry(const char* name, int& deaths)
        : tagSoftAddr(QString::fromLatin1(name), QStringLiteral("1"), GCM_INT), m_deaths(deaths) {}
    ~CountedEntry() override { ++m_deaths; }
    int& m_deaths;
};

TEST(SoftAddrMap, KeyIsTheTypeCodeCharacterFollowedByTheName) {
    const QString key = CSoftAddrMap::MakeKey(GCM_INT, QStringLiteral("D100"));
    ASSERT_EQ(key.size(), 5);
    // GCM_INT has the code 4, stored as a raw character and not as the digit '4'.
    EXPECT_EQ(key[0].unicode(), 4);
    EXPECT_EQ(key.mid(1), QStringLiteral("D100"));
}

TEST(SoftAddrMap, OwnsEntriesAndDeletesAReplacedOne) {
    int deaths = 0;
    {
        CSoftAddrMap map;
        map.SetAt(QStringLiteral("k"), new CountedEntry("D1", deaths));
        map.SetAt(QStringLiteral("k"), new CountedEntry("D2", deaths));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(map.GetCount(), 1);
        tagSoftAddr* entry = nullptr;
        ASSERT_TRUE(map.Lookup(QStringLiteral("k"), entry));
        EXPECT_EQ(entry->strName, QStringLiteral("D2"));
    }
    // The second entry is deleted together with the map.
    EXPECT_EQ(deaths, 2);
}

TEST(SoftAddrMap, OctToDecConvertsOnlyOctalFamiliesOnce) {
    CSoftAddrMap map;
    const struct {
        const char* name;
        std::int64_t before;
        std::int64_t after;
    } cases[] = {
        {"X17", 17, 15}, {"y20", 20, 16}, {"X8", 8, -1}, {"D17", 17, 17}, {"D100.15", 100, 100},
    };
    for (const auto& c : cases) {
        auto* entry = new tagSoftAddr(QString::fromLatin1(c.name), QStringLiteral("ON"), GCM_BOOL);
        EXPECT_EQ(entry->nAddress, c.before) << c.name;
        map.SetAt(QString::fromLatin1(c.name), entry);
    }
    // X17 becomes 1 * 8 + 7 = 15 and y20 becomes 16. X8 isn't octal and becomes -1, yet it counts
    // among the three; the D entries stay decimal.
    EXPECT_EQ(map.OctToDec(), 3);
    EXPECT_EQ(map.OctToDec(), 0); // a second call must not convert again
    for (const auto& c : cases) {
        tagSoftAddr* entry = nullptr;
        ASSERT_TRUE(map.Lookup(QString::fromLatin1(c.name), entry));
        EXPECT_EQ(entry->nAddress, c.after) << c.name;
    }
    tagSoftAddr* dotted = nullptr;
    ASSERT_TRUE(map.Lookup(QStringLiteral("D100.15"), dotted));
    EXPECT_EQ(dotted->strType, QStringLiteral("D"));
    EXPECT_EQ(dotted->nBit, 15);
}

} // namespace
