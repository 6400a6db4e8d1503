// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trigger.h"

#include <algorithm>
#include <cmath>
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
    }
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
    m_captures.push_back({item.dwIndex, m_nRingCount});
    m_dwCaptureBase = m_nRingCount == 0 ? item.dwIndex : m_ring[m_nRingStart].dwIndex;
    m_nPostLeft = m_settings.nPost;
    if (m_nPostLeft > 0) {
        m_eState = State::Capturing;
    } else {
        m_eState = LastCapture() ? State::Finished : State::Armed;
    }
    return EnumStep::Fired;
}
