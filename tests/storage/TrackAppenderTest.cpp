// SPDX-License-Identifier: GPL-3.0-or-later
// Points handed to the store in batches (on a helper thread where there is a second core)
// arrive whole and in order, and what was filled but not handed is kept when the reading
// stops early.

#include "storage/TrackAppender.h"

#include <gtest/gtest.h>

namespace {

tagTrackItem Point(std::uint32_t i) {
    return tagTrackItem{i, double(i), -double(i), 0.5 * double(i)};
}

void ExpectPoints(const CTrackStore& track, std::size_t count) {
    ASSERT_EQ(track.GetSize(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(track[i].dwIndex, i);
        ASSERT_EQ(track[i].dZ, 0.5 * double(i));
    }
}

} // namespace

TEST(TrackAppender, BatchesArriveWholeAndInOrder) {
    // Past two of the store's blocks; a batch of one hands over at every point.
    const struct { std::size_t batch, count; } cases[] = {{1, 5000}, {7, 50000}, {4096, 250000}};
    for (const auto [batch, count] : cases) {
        CTrackStore track;
        {
            CTrackAppender appender(track, batch);
            for (std::uint32_t i = 0; i < count; ++i) {
                appender.Batch().push_back(Point(i));
                if (appender.Batch().size() == batch) {
                    appender.Hand();
                }
            }
            appender.Finish();
            ExpectPoints(track, count);
        }
        ExpectPoints(track, count);
    }
}

TEST(TrackAppender, WhatWasFilledIsKeptWhenTheReadingStops) {
    CTrackStore track;
    {
        CTrackAppender appender(track, 100);
        for (std::uint32_t i = 0; i < 1050; ++i) {
            appender.Batch().push_back(Point(i));
            if (appender.Batch().size() == 100) {
                appender.Hand();
            }
        }
    } // as when a read fails: no Finish
    ExpectPoints(track, 1050);
}
