// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Recorder.h"

#include <gtest/gtest.h>

namespace {

// A capture's notice says where the samples it lacks before its trigger went: "the run had
// given no more" only when the run had not.
TEST(Recorder, ACaptureSaysWhereTheSamplesBeforeItWent) {
    struct Case {
        tagTriggerCapture capture;
        const char* text;
    };
    const Case cases[] = {
        {{6, 6, 0}, "(the run had given no more)"},
        {{130, 24, 76}, "(the other 76 went to earlier captures)"},
        {{30, 14, 16}, "(16 went to earlier captures, the run had given no more)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreShortfall(c.capture, 100), c.text);
    }
}

} // namespace
