// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pause between two polls of a run, the window's and the command line's alike: a network
// or USB link that answered quickly waits longer, so that each poll brings a fuller reply.

#include <cstdint>

inline double PollPauseSeconds(bool bSerial, std::uint32_t nPollMs) {
    constexpr double kShortPause = 0.005;
    constexpr double kLongPause = 0.03;
    constexpr std::uint32_t kSlowPollMs = 30;
    return !bSerial && nPollMs < kSlowPollMs ? kLongPause : kShortPause;
}
