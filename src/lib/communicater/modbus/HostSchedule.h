// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sampling timed by the host: tick k is due at start + k * period on the monotonic clock. A
// poll takes the newest tick whose time has come; the ticks it passed over are lost samples
// (gaps in the indexes), never filled with a made-up value. How late each read started after
// its tick is kept in a histogram for the run's jitter.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kestrace::modbus {

using SteadyClock = std::chrono::steady_clock;

class HostSchedule {
public:
    void Start(SteadyClock::time_point start, SteadyClock::duration period);
    bool IsRunning() const { return m_running; }
    void Stop() { m_running = false; }

    // The tick to sample at `now`, or empty when the next one's time has not come.
    std::optional<std::uint64_t> Due(SteadyClock::time_point now) const;
    // A read for `tick` started at `readStart`.
    void Taken(std::uint64_t tick, SteadyClock::time_point readStart);
    SteadyClock::time_point TickTime(std::uint64_t tick) const { return m_start + m_period * tick; }
    SteadyClock::time_point NextDue() const { return TickTime(m_next); }

    std::uint64_t Taken() const { return m_taken; }
    std::uint64_t Lost() const { return m_lost; }
    // Seconds from the start to the last tick taken.
    double Seconds() const;
    SteadyClock::duration Period() const { return m_period; }
    // How late reads started after their ticks, in milliseconds: the p-th fraction (0 to 1)
    // to 10 microseconds, and the most.
    double LatenessMs(double p) const;
    double MostLatenessMs() const { return m_mostLateUs / 1000.0; }

private:
    static constexpr std::size_t kBins = 10000; // 10 us each, to 100 ms; later counts in the last

    bool m_running = false;
    SteadyClock::time_point m_start{};
    SteadyClock::duration m_period{std::chrono::milliseconds(1)};
    std::uint64_t m_next = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_lost = 0;
    std::uint64_t m_lastTick = 0;
    double m_mostLateUs = 0;
    std::array<std::uint32_t, kBins> m_lateness{};
};

} // namespace kestrace::modbus
