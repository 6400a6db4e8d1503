// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/BlockArray.h"

#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Small = CBlockArray<int, 4>;

std::vector<int> Items(const Small& a) {
    std::vector<int> out;
    a.ForEach([&](int v) { out.push_back(v); });
    return out;
}

} // namespace

// A copy taken mid-block keeps exactly its items while the original fills that block, grows,
// drops its oldest (the shared blocks among them) and is emptied; the copy's own additions
// never reach the original.
TEST(BlockArray, SharedCopyKeepsItsItemsWhateverTheOriginalDoes) {
    Small a;
    for (int i = 0; i < 6; ++i) {
        a.Add(i);
    }
    a.RemoveFirst(1); // the copy starts inside a block
    Small copy = a.SharedCopy();
    const std::vector<int> expected = {1, 2, 3, 4, 5};
    ASSERT_EQ(Items(copy), expected);

    for (int i = 6; i < 20; ++i) {
        a.Add(i);
    }
    a.RemoveFirst(9);
    EXPECT_EQ(Items(copy), expected);
    EXPECT_EQ(copy[4], 5);
    a.RemoveAll();
    a.Add(100);
    EXPECT_EQ(Items(copy), expected);

    copy.Add(6);
    copy.Add(7);
    EXPECT_EQ(Items(copy), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Items(a), std::vector<int>{100});
    std::size_t run = 0;
    EXPECT_EQ(*copy.RunAt(5, run), 6);
}

// Read on another thread while the original goes on adding and trimming (the sanitizers
// catch a block freed under the reader).
TEST(BlockArray, SharedCopyIsReadWhileTheOriginalChanges) {
    Small a;
    for (int i = 0; i < 1000; ++i) {
        a.Add(i);
    }
    const Small copy = a.SharedCopy();
    long long sum = 0;
    std::thread reader([&] {
        for (int round = 0; round < 200; ++round) {
            copy.ForEach([&](int v) { sum += v; });
        }
    });
    for (int i = 1000; i < 50000; ++i) {
        a.Add(i);
        if (i % 100 == 0) {
            a.RemoveFirst(90);
        }
    }
    reader.join();
    EXPECT_EQ(sum, 200LL * (999LL * 1000 / 2));
}

// Blocks of a megabyte or more are mapped on their own: they must hold what was added across
// several of them and stay readable through a copy after the original let them go.
TEST(BlockArray, LargeBlocksOutliveTheOriginalInACopy) {
    using Large = CBlockArray<std::uint64_t, (std::size_t(2) << 20) / sizeof(std::uint64_t)>;
    const std::size_t count = 3 * Large::GetGrowBy() + 12345;
    std::optional<Large> a(std::in_place);
    for (std::uint64_t i = 0; i < count; ++i) {
        a->Add(i * 7);
    }
    a->RemoveFirst(10);
    const Large copy = a->SharedCopy();
    a->RemoveAll();
    a.reset();
    ASSERT_EQ(copy.GetSize(), count - 10);
    std::uint64_t expected = 10 * 7;
    bool same = true;
    copy.ForEach([&](std::uint64_t v) {
        same = same && v == expected;
        expected += 7;
    });
    EXPECT_TRUE(same);
    EXPECT_EQ(copy[count - 11], (count - 1) * 7);
}

// Blocks let go are used again: two arrays filled at once from them must never share one.
TEST(BlockArray, LargeBlocksUsedAgainAreNeverShared) {
    using Large = CBlockArray<std::uint64_t, (std::size_t(2) << 20) / sizeof(std::uint64_t)>;
    const std::size_t count = 4 * Large::GetGrowBy();
    {
        Large first;
        for (std::size_t i = 0; i < count; ++i) {
            first.Add(1);
        }
    } // its blocks are kept
    Large b, c;
    for (std::size_t i = 0; i < count; ++i) {
        b.Add(i);
        c.Add(count - i);
    }
    bool same = true;
    for (std::size_t i = 0; i < count; ++i) {
        same = same && b[i] == i && c[i] == count - i;
    }
    EXPECT_TRUE(same);
}
