// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostSchedule.h"

#include <algorithm>
#include <cmath>

namespace kestrace::modbus {

// Keeps the timetable of a host-timed run: Due names the newest tick whose time has come, and
// Taken books it, which moves the next due time on. A tick that is not booked stays due. Start
// clears all counts, while stopping leaves them readable.
void HostSchedule::Start(SteadyClock::time_point start, SteadyClock::duration period) {
    *this = HostSchedule();
    m_running = true;
    m_start = start;
    // Due divides by the period, so it must not be zero.
    m_period = std::max<SteadyClock::duration>(period, std::chrono::microseconds(1));
}

std::optional<std::uint64_t> HostSchedule::Due(SteadyClock::time_point now) const {
    if (!m_running || now < NextDue()) {
        return std::nullopt;
    }
    return std::uint64_t((now - m_start) / m_period);
}

void HostSchedule::Taken(std::uint64_t tick, SteadyClock::time_point readStart) {
    if (tick < m_next) {
        return;
    }
    // With tick 5 next and tick 8 taken, ticks 5 to 7 are lost and 9 is next.
    m_lost += tick - m_next;
    m_next = tick + 1;
    m_lastTick = tick;
    ++m_taken;
    const double lateUs = std::max(
        0.0, std::chrono::duration<double, std::micro>(readStart - TickTime(tick)).count());
    m_mostLateUs = std::max(m_mostLateUs, lateUs);
    ++m_lateness[std::min<std::size_t>(std::size_t(lateUs / 10.0), kBins - 1)];
}

double HostSchedule::Seconds() const {
    return std::chrono::duration<double>(m_period * m_lastTick).count();
}

double HostSchedule::LatenessMs(double p) const {
    if (m_taken == 0) {
        return 0;
    }
    // The nearest rank: the smallest lateness that at least a fraction p of the reads kept.
    const auto want = std::max<std::uint64_t>(
        1, std::uint64_t(std::ceil(std::clamp(p, 0.0, 1.0) * double(m_taken))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i) {
        seen += m_lateness[i];
        if (seen >= want) {
            // The bin's upper edge, but never more than the greatest lateness seen.
            return std::min((double(i) + 1) * 0.01, MostLatenessMs());
        }
    }
    return MostLatenessMs();
}

} // namespace kestrace::modbus
