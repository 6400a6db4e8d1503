// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trigger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

CTrigger::CTrigger(tagTriggerSettings settings, double dPeriodSeconds)
    : m_settings(std::move(settings)), m_dPeriod(dPeriodSeconds) {
    if (m_settings.conditions.size() > kMaxTriggerConditions) {
        m_settings.conditions.resize(kMaxTriggerConditions);
    }
    for (const tagTriggerCondition& c : m_settings.conditions) {
        m_bNeedSpeed = m_bNeedSpeed || c.eSource == TRIGGER_SPEED;
    }
    m_ring.resize(m_settings.nPre);
    // The span in samples: the sample that many steps back is the speed's start.
    const double steps = m_dPeriod > 0.0 ? m_settings.dSpeedSpanS / m_dPeriod : 1.0;
    m_history.resize(std::size_t(std::clamp(std::llround(steps), 1LL, 100000LL)));
    m_dPerPeriod = m_dPeriod > 0.0 ? 1.0 / m_dPeriod : 0.0;
}

[[gnu::always_inline]] inline bool CTrigger::Condition(std::size_t k, double value) {
    const tagTriggerCondition& c = m_settings.conditions[k];
    const double h = m_settings.dHysteresis;
    switch (c.eKind) {
    case TRIGGER_RISING:
        if (value < c.dLevel - h) {
            m_armed[k] = true;
        } else if (value >= c.dLevel && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    case TRIGGER_FALLING:
        if (value > c.dLevel + h) {
            m_armed[k] = true;
        } else if (value <= c.dLevel && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    case TRIGGER_ABOVE:
        return value > c.dLevel;
    case TRIGGER_BELOW:
        return value < c.dLevel;
    case TRIGGER_ENTERING:
        // Armed once clearly outside; fires on the first sample inside.
        if (value < c.dLevel - h || value > c.dHigh + h) {
            m_armed[k] = true;
        } else if (value >= c.dLevel && value <= c.dHigh && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    case TRIGGER_LEAVING:
        if (value >= c.dLevel + h && value <= c.dHigh - h) {
            m_armed[k] = true;
        } else if ((value < c.dLevel || value > c.dHigh) && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    }
    return false;
}

bool CTrigger::Evaluate(const tagTrackItem& item) {
    // The speed from the oldest sample of the span in the same run (an index that does not
    // grow starts another run: no speed across it).
    if (m_bNeedSpeed) {
        if (m_nHistoryCount > 0) {
            const std::size_t last = (m_nHistoryNext + m_history.size() - 1) % m_history.size();
            if (item.dwIndex <= m_history[last].dwIndex) {
                m_nHistoryCount = 0;
            }
        }
        const std::size_t oldest =
            (m_nHistoryNext + m_history.size() - m_nHistoryCount) % m_history.size();
        m_bSpeedKnown = m_nHistoryCount > 0 && m_dPeriod > 0.0;
        if (m_bSpeedKnown) {
            const tagTrackItem& from = m_history[oldest];
            const double dx = item.dX - from.dX;
            const double dy = item.dY - from.dY;
            const double dz = item.dZ - from.dZ;
            m_dSpeed = std::sqrt(dx * dx + dy * dy + dz * dz) * m_dPerPeriod /
                       double(item.dwIndex - from.dwIndex);
        }
        m_history[m_nHistoryNext] = item;
        m_nHistoryNext = m_nHistoryNext + 1 == m_history.size() ? 0 : m_nHistoryNext + 1;
        m_nHistoryCount = std::min(m_nHistoryCount + 1, m_history.size());
    }
    bool all = true;
    bool any = false;
    const std::size_t n = m_settings.conditions.size();
    for (std::size_t k = 0; k < n; ++k) {
        double value = 0.0;
        bool known = true;
        switch (m_settings.conditions[k].eSource) {
        case TRIGGER_X:
            value = item.dX;
            break;
        case TRIGGER_Y:
            value = item.dY;
            break;
        case TRIGGER_Z:
            value = item.dZ;
            break;
        case TRIGGER_SPEED:
            known = m_bSpeedKnown;
            value = m_dSpeed;
            break;
        }
        // Every condition sees every sample, so that edges keep their arming.
        const bool met = known && Condition(k, value);
        all = all && met;
        any = any || met;
    }
    const bool combined = n > 0 && (m_settings.bAll ? all : any);
    const bool fires = combined && !m_bLastCombined;
    m_bLastCombined = combined;
    return fires;
}

void CTrigger::Keep(const tagTrackItem& item) {
    const std::size_t size = m_ring.size();
    if (size == 0) {
        return;
    }
    if (m_nRingCount < size) {
        m_ring[(m_nRingStart + m_nRingCount++) % size] = item;
    } else {
        m_ring[m_nRingStart] = item;
        m_nRingStart = m_nRingStart + 1 == size ? 0 : m_nRingStart + 1;
    }
}

bool CTrigger::LastCapture() const {
    return m_settings.eMode == TRIGGER_SINGLE ||
           (m_settings.nMaxCaptures > 0 && m_captures.size() >= m_settings.nMaxCaptures);
}

CTrigger::EnumStep CTrigger::Step(const tagTrackItem& item) {
    // A run restarting its indexes empties the ring: what came before is another run's.
    if (m_bHavePrevious && item.dwIndex <= m_previous.dwIndex) {
        m_nRingCount = 0;
        m_nRunSamples = 0;
    }
    const std::size_t before = m_nRunSamples++;
    const bool fires = Evaluate(item);
    m_previous = item;
    m_bHavePrevious = true;
    ++m_nSinceTrigger;
    switch (m_eState) {
    case State::Finished:
        return EnumStep::Held;
    case State::Capturing:
        if (--m_nPostLeft == 0) {
            m_eState = LastCapture() ? State::Finished : State::Armed;
            m_nRingCount = 0;
        }
        return EnumStep::Captured;
    case State::Armed:
        break;
    }
    const bool heldOff = m_bTriggered && m_nSinceTrigger <= m_settings.nHoldoff;
    if (!fires || heldOff) {
        Keep(item);
        return EnumStep::Held;
    }
    // The trigger: the samples before it (the caller takes them from the ring), then it and
    // those after it.
    m_bTriggered = true;
    m_nSinceTrigger = 0;
    // The ring holds all the run gave before the trigger, up to nPre, but what went to a
    // capture: that is what a short ring lacks beyond the run's start.
    const std::size_t given = std::min(m_settings.nPre, before);
    m_captures.push_back({item.dwIndex, m_nRingCount, given - std::min(given, m_nRingCount)});
    m_dwCaptureBase = m_nRingCount == 0 ? item.dwIndex : m_ring[m_nRingStart].dwIndex;
    m_nPostLeft = m_settings.nPost;
    if (m_nPostLeft > 0) {
        m_eState = State::Capturing;
    } else {
        m_eState = LastCapture() ? State::Finished : State::Armed;
    }
    return EnumStep::Fired;
}

void CTrigger::AppendToRing(std::vector<tagTrackItem>& ring, std::size_t& start, std::size_t& count,
                            const tagTrackItem* items, std::size_t m) {
    const std::size_t size = ring.size();
    if (size == 0) {
        return;
    }
    if (m >= size) {
        std::copy(items + (m - size), items + m, ring.begin());
        start = 0;
        count = size;
        return;
    }
    // Written after the newest, over the oldest once full, in at most two pieces.
    const std::size_t write = (start + count) % size;
    const std::size_t first = std::min(m, size - write);
    std::copy(items, items + first, ring.begin() + std::ptrdiff_t(write));
    std::copy(items + first, items + m, ring.begin());
    if (count + m <= size) {
        count += m;
    } else {
        start = (start + count + m - size) % size;
        count = size;
    }
}

bool CTrigger::SkipQuiet(const tagTrackItem* items, std::size_t m) {
    // Only a gapless stretch that goes on from the sample before it: the speed's span is then
    // the same for every sample, and no run restarts in it.
    if (!m_bHavePrevious || m == 0 || items[m - 1].dwIndex - m_previous.dwIndex != m ||
        items[m - 1].dwIndex <= m_previous.dwIndex) {
        return false;
    }
    const std::size_t span = m_history.size();
    std::size_t oldest = 0;
    if (m_bNeedSpeed) {
        if (m_nHistoryCount != span || m_dPeriod <= 0.0) {
            return false;
        }
        oldest = m_nHistoryNext; // full: the next place is the oldest sample's
        if (m_previous.dwIndex - m_history[oldest].dwIndex != span - 1) {
            return false;
        }
    }
    // The extremes of each source over the stretch; the speed's through its squared distance
    // (the speed grows with it). A sample that is no number meets nothing and arms nothing:
    // the extremes pass it by.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double lo[4] = {kInf, kInf, kInf, kInf};
    double hi[4] = {-kInf, -kInf, -kInf, -kInf};
    std::uint32_t previous = m_previous.dwIndex;
    bool growing = true;
    for (std::size_t k = 0; k < m; ++k) {
        const tagTrackItem& p = items[k];
        growing = growing && p.dwIndex > previous;
        previous = p.dwIndex;
        lo[0] = std::min(lo[0], p.dX);
        hi[0] = std::max(hi[0], p.dX);
        lo[1] = std::min(lo[1], p.dY);
        hi[1] = std::max(hi[1], p.dY);
        lo[2] = std::min(lo[2], p.dZ);
        hi[2] = std::max(hi[2], p.dZ);
    }
    if (!growing) {
        return false;
    }
    double lastSquare = 0.0;
    if (m_bNeedSpeed) {
        double low = kInf;
        double high = -kInf;
        const auto square = [](const tagTrackItem& a, const tagTrackItem& b) {
            const double dx = a.dX - b.dX;
            const double dy = a.dY - b.dY;
            const double dz = a.dZ - b.dZ;
            return dx * dx + dy * dy + dz * dz;
        };
        // The sample `span` places back: from the history first, then from the stretch.
        const std::size_t fromHistory = std::min(m, span);
        for (std::size_t k = 0, at = oldest; k < fromHistory; ++k) {
            const double s = square(items[k], m_history[at]);
            at = at + 1 == span ? 0 : at + 1;
            low = std::min(low, s);
            high = std::max(high, s);
            lastSquare = s;
        }
        for (std::size_t k = fromHistory; k < m; ++k) {
            const double s = square(items[k], items[k - span]);
            low = std::min(low, s);
            high = std::max(high, s);
            lastSquare = s;
        }
        // As Evaluate has it, so that the extremes are the speeds it would see.
        lo[3] = std::sqrt(low) * m_dPerPeriod / double(span);
        hi[3] = std::sqrt(high) * m_dPerPeriod / double(span);
    }
    // No condition may be met anywhere in the stretch (OR), or one never is (AND); the
    // edges' and windows' arming is taken from the extremes.
    const double h = m_settings.dHysteresis;
    const std::size_t n = m_settings.conditions.size();
    std::array<bool, kMaxTriggerConditions> armed = m_armed;
    bool anyMayMeet = false;
    bool oneNever = false;
    bool edgeMayMeet = false;
    for (std::size_t c = 0; c < n; ++c) {
        const tagTriggerCondition& t = m_settings.conditions[c];
        const double vLow = lo[t.eSource];
        const double vHigh = hi[t.eSource];
        bool mayMeet = true;
        switch (t.eKind) {
        case TRIGGER_RISING:
            mayMeet = vHigh >= t.dLevel;
            armed[c] = armed[c] || vLow < t.dLevel - h;
            break;
        case TRIGGER_FALLING:
            mayMeet = vLow <= t.dLevel;
            armed[c] = armed[c] || vHigh > t.dLevel + h;
            break;
        case TRIGGER_ABOVE:
            mayMeet = vHigh > t.dLevel;
            break;
        case TRIGGER_BELOW:
            mayMeet = vLow < t.dLevel;
            break;
        case TRIGGER_ENTERING:
            mayMeet = !(vHigh < t.dLevel || vLow > t.dHigh);
            armed[c] = armed[c] || vLow < t.dLevel - h || vHigh > t.dHigh + h;
            break;
        case TRIGGER_LEAVING:
            mayMeet = vLow < t.dLevel || vHigh > t.dHigh;
            if (!mayMeet && !armed[c] && vLow <= vHigh) {
                // Armed by a sample inside the narrowed window: certain when all are, never
                // when none can be; otherwise sample by sample.
                if (vLow >= t.dLevel + h && vHigh <= t.dHigh - h) {
                    armed[c] = true;
                } else if (!(vHigh < t.dLevel + h || vLow > t.dHigh - h)) {
                    return false;
                }
            }
            break;
        }
        anyMayMeet = anyMayMeet || mayMeet;
        oneNever = oneNever || !mayMeet;
        // Under AND an edge or window may be met (and disarmed) while the whole is not:
        // its arming then needs every sample.
        edgeMayMeet =
            edgeMayMeet || (mayMeet && t.eKind != TRIGGER_ABOVE && t.eKind != TRIGGER_BELOW);
    }
    if (n > 0 && (m_settings.bAll ? !oneNever || edgeMayMeet : anyMayMeet)) {
        return false;
    }

    // Quiet: the stretch is taken as Feed would have taken it.
    m_armed = armed;
    m_bLastCombined = false;
    AppendToRing(m_ring, m_nRingStart, m_nRingCount, items, m);
    if (m_bNeedSpeed) {
        std::size_t start = m_nHistoryNext; // full: the oldest is where the next goes
        std::size_t count = span;
        AppendToRing(m_history, start, count, items, m);
        m_nHistoryNext = start;
        m_bSpeedKnown = true;
        m_dSpeed = std::sqrt(lastSquare) * m_dPerPeriod / double(span);
    }
    m_previous = items[m - 1];
    m_nSinceTrigger += m;
    m_nRunSamples += m;
    return true;
}
