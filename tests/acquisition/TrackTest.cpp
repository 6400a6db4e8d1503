// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/Track.h"

#include <gtest/gtest.h>

namespace {

struct Extent {
    bool bAny;
    double lo[3], hi[3];
};

Extent ExtentOf(const CTrack& track) {
    Extent e{};
    for (int c = 0; c < 3; ++c) {
        e.bAny = track.GetExtent(c, e.lo[c], e.hi[c]);
    }
    return e;
}

// The extents follow every change, across block boundaries, and the revision counts each
// change that takes points away.
TEST(Track, ExtentsAndRevisionFollowEveryChange) {
    CTrack track;
    EXPECT_FALSE(ExtentOf(track).bAny);
    const std::size_t n = CTrack::GetGrowBy() + 10; // over one block
    for (std::size_t i = 0; i < n; ++i) {
        const double v = double(i);
        track.Add(tagTrackItem{std::uint32_t(i), v, -v, i == 5 ? 1e9 : 0.0});
    }
    EXPECT_EQ(track.Revision(), 0u);
    Extent e = ExtentOf(track);
    EXPECT_EQ(e.lo[0], 0.0);
    EXPECT_EQ(e.hi[0], double(n - 1));
    EXPECT_EQ(e.lo[1], -double(n - 1));
    EXPECT_EQ(e.hi[2], 1e9);

    track.RemoveFirst(6); // the 1e9 and the smallest X go
    EXPECT_EQ(track.Revision(), 1u);
    e = ExtentOf(track);
    EXPECT_EQ(e.lo[0], 6.0);
    EXPECT_EQ(e.hi[1], -6.0);
    EXPECT_EQ(e.hi[2], 0.0);

    const tagTrackItem more[] = {{1, -50, 50, -3}, {2, 7, 7, 7}};
    track.AddMany(more, 2);
    e = ExtentOf(track);
    EXPECT_EQ(e.lo[0], -50.0);
    EXPECT_EQ(e.lo[2], -3.0);

    CTrackStore other;
    other.Add(tagTrackItem{9, 2, 3, 4});
    track.Replace(other);
    EXPECT_EQ(track.Revision(), 2u);
    EXPECT_EQ(other.GetSize(), n - 6 + 2); // the old points, handed back
    e = ExtentOf(track);
    EXPECT_EQ(e.lo[0], 2.0);
    EXPECT_EQ(e.hi[2], 4.0);

    track.RemoveAll();
    EXPECT_EQ(track.Revision(), 3u);
    EXPECT_FALSE(ExtentOf(track).bAny);
    track.Add(tagTrackItem{1, -1, -1, -1}); // the first point after a clear starts afresh
    e = ExtentOf(track);
    EXPECT_EQ(e.hi[0], -1.0);
    EXPECT_EQ(e.lo[0], -1.0);
}

} // namespace
