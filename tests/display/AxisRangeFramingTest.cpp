// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/AxisRangeFraming.h"

#include <gtest/gtest.h>

namespace {

// Checks how data extents become axis ranges and which two coordinates each view plane shows. Both
// tests run a table of inputs against fixed results. The spans of 180, 18 and 0.36 gain an
// eighteenth at each end.
TEST(AxisRangeFraming, MarginsAndEqualScale) {
    // With equal scale the tighter axis sets the units per pixel: 100 units on 300 pixels make 600
    // pixels show 200, centred on 50, so -50 to 150.
    const struct {
        const char* what;
        double hmin, hmax, vmin, vmax;
        bool equal;
        int w, h;
        tagAxisFrame expected;
    } cases[] = {
        {"one point: margins of 1.0", 3, 3, 4, 4, false, 0, 0, {2, 4, 3, 5}},
        {"spans 180 and 18", 0, 180, 0, 18, false, 0, 0, {-10, 190, -1, 19}},
        {"span 0.36: margin 0.02", 0, 0.36, 0, 0.36, false, 0, 0, {-0.02, 0.38, -0.02, 0.38}},
        {"span 0.1: margin 1.0", 0, 0.1, 0, 0.1, false, 0, 0, {-1, 1.1, -1, 1.1}},
        // raw spans of 90 and 36 become 100 and 40 with their margins
        {"equal scale widens horizontally", 5, 95, 5, 95, true, 600, 300, {-50, 150, 0, 100}},
        {"equal scale widens vertically", 5, 95, 2, 38, true, 400, 400, {0, 100, -30, 70}},
        {"equal scale without a laid-out axis", 0, 180, 0, 18, true, 0, 300, {-10, 190, -1, 19}},
    };
    for (const auto& c : cases) {
        const tagAxisFrame f = FrameExtents(c.hmin, c.hmax, c.vmin, c.vmax, c.equal, c.w, c.h);
        EXPECT_NEAR(f.hmin, c.expected.hmin, 1e-9) << c.what;
        EXPECT_NEAR(f.hmax, c.expected.hmax, 1e-9) << c.what;
        EXPECT_NEAR(f.vmin, c.expected.vmin, 1e-9) << c.what;
        EXPECT_NEAR(f.vmax, c.expected.vmax, 1e-9) << c.what;
    }
}

TEST(AxisRangeFraming, PlaneCoordinates) {
    // The six planes are the ordered pairs of two different coordinates out of 0, 1 and 2.
    const int expected[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    for (int plane = 0; plane < 6; ++plane) {
        // Starting from -1, which is no coordinate, makes an output left unset fail.
        int h = -1, v = -1;
        PlaneCoordinates(plane, h, v);
        EXPECT_EQ(h, expected[plane][0]);
        EXPECT_EQ(v, expected[plane][1]);
    }
}

} // namespace
