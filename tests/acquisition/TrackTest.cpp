// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/Track.h"

#include <gtest/gtest.h>

#include <cmath>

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
    track.Replace(other, CRunPeriods());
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

// A NaN or an infinity recorded (a REAL register holding one) is passed by: the extents are
// those of the finite values, whichever point comes first, and the track counts what the
// extents passed by, by the coordinates a view looks at.
TEST(Track, ExtentsPassByValuesThatAreNotNumbers) {
    const double kNaN = std::nan("");
    CTrack track;
    track.Add(tagTrackItem{0, kNaN, 1, HUGE_VAL}); // the first point: none of it starts X, Z
    const tagTrackItem more[] = {{1, 4, -HUGE_VAL, 2}, {2, -3, 5, kNaN}, {3, 1, 2, 3}};
    track.AddMany(more, 3);
    Extent e = ExtentOf(track);
    EXPECT_EQ(e.lo[0], -3.0);
    EXPECT_EQ(e.hi[0], 4.0);
    EXPECT_EQ(e.lo[1], 1.0);
    EXPECT_EQ(e.hi[1], 5.0);
    EXPECT_EQ(e.lo[2], 2.0);
    EXPECT_EQ(e.hi[2], 3.0);
    EXPECT_EQ(track.NotFiniteCount(0, 1), 2u); // points 0 and 1
    EXPECT_EQ(track.NotFiniteCount(0, 2), 2u); // 0 and 2
    EXPECT_EQ(track.NotFiniteCount(1, 2), 3u);
    EXPECT_EQ(track.NotFiniteCount(2, 2), 2u);
    EXPECT_EQ(track.NotFiniteCount(), 3u);

    const tagTrackItem huge{4, 1e308, 1e308, 0}; // finite, though their sum is not
    track.Add(huge);
    EXPECT_EQ(track.NotFiniteCount(), 3u);
    e = ExtentOf(track);
    EXPECT_EQ(e.hi[0], 1e308);
    EXPECT_EQ(e.hi[1], 1e308);

    track.RemoveFirst(1); // counted again over what is left
    EXPECT_EQ(track.NotFiniteCount(0, 1), 1u);
    EXPECT_EQ(track.NotFiniteCount(), 2u);

    CTrackStore nothing; // no finite X at all: no extent, not NaN
    nothing.Add(tagTrackItem{0, kNaN, 1, 1});
    nothing.Add(tagTrackItem{1, HUGE_VAL, 2, 2});
    track.Replace(nothing, CRunPeriods());
    double lo = 0, hi = 0;
    EXPECT_FALSE(track.GetExtent(0, lo, hi));
    ASSERT_TRUE(track.GetExtent(1, lo, hi));
    EXPECT_EQ(hi, 2.0);
    track.RemoveAll();
    EXPECT_EQ(track.NotFiniteCount(), 0u);
}

} // namespace
