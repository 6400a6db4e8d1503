// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trigger.h"

#include <cmath>
#include <utility>

CTrigger::CTrigger(tagTriggerSettings settings, double dPeriodSeconds)
    : m_settings(std::move(settings)), m_dPeriod(dPeriodSeconds),
      m_armed(m_settings.conditions.size(), false), m_inside(m_settings.conditions.size(), false) {
    if (m_settings.conditions.size() > kMaxTriggerConditions) {
        m_settings.conditions.resize(kMaxTriggerConditions);
    }
}

bool CTrigger::Condition(std::size_t k, double value) {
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
    case TRIGGER_ENTERING: {
        // Armed once clearly outside; fires on the first sample inside.
        const bool inside = value >= c.dLevel && value <= c.dHigh;
        if (value < c.dLevel - h || value > c.dHigh + h) {
            m_armed[k] = true;
        } else if (inside && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    }
    case TRIGGER_LEAVING: {
        const bool outside = value < c.dLevel || value > c.dHigh;
        if (value >= c.dLevel + h && value <= c.dHigh - h) {
            m_armed[k] = true;
        } else if (outside && m_armed[k]) {
            m_armed[k] = false;
            return true;
        }
        return false;
    }
    }
    return false;
}

bool CTrigger::Evaluate(const tagTrackItem& item) {
    // The speed from the last sample of the same run (an index that does not grow starts
    // another run: no speed across it).
    m_speed.reset();
    if (m_previous && item.dwIndex > m_previous->dwIndex && m_dPeriod > 0.0) {
        const double d = std::sqrt(std::pow(item.dX - m_previous->dX, 2) +
                                   std::pow(item.dY - m_previous->dY, 2) +
                                   std::pow(item.dZ - m_previous->dZ, 2));
        m_speed = d / (double(item.dwIndex - m_previous->dwIndex) * m_dPeriod);
    }
    m_previous = item;
    if (m_settings.conditions.empty()) {
        return false;
    }
    bool all = true;
    bool any = false;
    for (std::size_t k = 0; k < m_settings.conditions.size(); ++k) {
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
            known = m_speed.has_value();
            value = m_speed.value_or(0.0);
            break;
        }
        // Every condition sees every sample, so that edges keep their arming.
        const bool met = known && Condition(k, value);
        all = all && met;
        any = any || met;
    }
    const bool combined = m_settings.bAll ? all : any;
    const bool fires = combined && !m_bLastCombined;
    m_bLastCombined = combined;
    return fires;
}

void CTrigger::Emit(const tagTrackItem& item,
                    const std::function<void(const tagTrackItem&)>& emit) {
    tagTrackItem out = item;
    out.dwIndex = item.dwIndex - m_dwCaptureBase;
    emit(out);
}

void CTrigger::Feed(const tagTrackItem& item,
                    const std::function<void(const tagTrackItem&)>& emit) {
    if (m_settings.eMode == TRIGGER_OFF) {
        emit(item);
        return;
    }
    // A run restarting its indexes empties the ring: what came before is another run's.
    if (m_previous && item.dwIndex <= m_previous->dwIndex) {
        m_ring.clear();
    }
    const bool fires = Evaluate(item);
    ++m_nSinceTrigger;
    switch (m_eState) {
    case State::Finished:
        return;
    case State::Capturing:
        Emit(item, emit);
        if (--m_nPostLeft == 0) {
            const bool last =
                m_settings.eMode == TRIGGER_SINGLE ||
                (m_settings.nMaxCaptures > 0 && m_captures.size() >= m_settings.nMaxCaptures);
            m_eState = last ? State::Finished : State::Armed;
            m_ring.clear();
        }
        return;
    case State::Armed:
        break;
    }
    const bool heldOff = m_bTriggered && m_nSinceTrigger <= m_settings.nHoldoff;
    if (!fires || heldOff) {
        if (m_settings.nPre > 0) {
            m_ring.push_back(item);
            if (m_ring.size() > m_settings.nPre) {
                m_ring.pop_front();
            }
        }
        return;
    }
    // The trigger: the samples before it, then it and those after it.
    m_bTriggered = true;
    m_nSinceTrigger = 0;
    m_captures.push_back({item.dwIndex, m_ring.size()});
    m_dwCaptureBase = m_ring.empty() ? item.dwIndex : m_ring.front().dwIndex;
    for (const tagTrackItem& before : m_ring) {
        Emit(before, emit);
    }
    m_ring.clear();
    Emit(item, emit);
    m_nPostLeft = m_settings.nPost;
    if (m_nPostLeft > 0) {
        m_eState = State::Capturing;
    } else {
        const bool last =
            m_settings.eMode == TRIGGER_SINGLE ||
            (m_settings.nMaxCaptures > 0 && m_captures.size() >= m_settings.nMaxCaptures);
        m_eState = last ? State::Finished : State::Armed;
    }
}
