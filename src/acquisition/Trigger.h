// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A trigger on the samples as they arrive (the PLC's oscilloscope has none): conditions on X,
// Y, Z or the path speed, combined with AND or OR, fire the capture of a stretch of samples
// from some before the trigger to some after it. While armed only the samples before the
// trigger are kept, in a ring; nothing reaches the track until the trigger.

#include "acquisition/TrackItem.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum EnumTriggerSource { TRIGGER_X = 0, TRIGGER_Y, TRIGGER_Z, TRIGGER_SPEED };

enum EnumTriggerKind {
    TRIGGER_RISING = 0, // up through the level, after being below it by the hysteresis
    TRIGGER_FALLING,    // down through the level, after being above it by the hysteresis
    TRIGGER_ABOVE,      // above the level
    TRIGGER_BELOW,      // below the level
    TRIGGER_ENTERING,   // into low..high, after being outside it by the hysteresis
    TRIGGER_LEAVING,    // out of low..high, after being inside it by the hysteresis
};

struct tagTriggerCondition {
    EnumTriggerSource eSource = TRIGGER_X;
    EnumTriggerKind eKind = TRIGGER_RISING;
    double dLevel = 0.0; // the level, or the window's low end
    double dHigh = 0.0;  // the window's high end
};

enum EnumTriggerMode {
    TRIGGER_OFF = 0, // every sample goes to the track
    TRIGGER_SINGLE,  // one capture, then the run ends
    TRIGGER_NORMAL,  // a capture at every trigger, each a run of its own
};

inline constexpr std::size_t kMaxTriggerConditions = 4;
// The samples kept before and after a trigger, at most: the track's own limit. A longer
// length is refused where it is given; nothing is ever made for more.
inline constexpr std::size_t kMaxTriggerSamples = 7200000;

struct tagTriggerSettings {
    EnumTriggerMode eMode = TRIGGER_OFF;
    std::vector<tagTriggerCondition> conditions; // 1 to kMaxTriggerConditions
    bool bAll = true;                            // AND; false: OR
    double dHysteresis = 0.0;
    // Lengths in samples (the caller turns seconds into samples at the run's period).
    std::size_t nPre = 0;
    std::size_t nPost = 0;
    std::size_t nHoldoff = 0;     // samples after a trigger in which no other one counts
    std::size_t nMaxCaptures = 0; // Normal: stop after this many; 0 no limit
    // The path speed is taken over this long (the distance from the sample this much older):
    // over a single sample a position's jitter reads as speed where the machine stands.
    double dSpeedSpanS = 0.1;
};

// What a capture began with.
struct tagTriggerCapture {
    std::uint32_t dwTriggerIndex = 0; // the trigger sample's index as the PLC gave it
    std::size_t nPreKept = 0;         // samples before it kept
    // Of those asked for but not kept, how many had gone to earlier captures of the run; the
    // rest the run had not given.
    std::size_t nPreInCaptures = 0;
};

class CTrigger {
public:
    // `dPeriodSeconds`: the time between two consecutive indexes, for the speed.
    CTrigger(tagTriggerSettings settings, double dPeriodSeconds);

    // Takes one sample; calls `sink` with each sample that goes to the track, re-indexed so
    // that every capture starts at 0 as a run does (its gaps kept).
    template <class Sink> void Feed(const tagTrackItem& item, Sink&& sink) {
        if (m_settings.eMode == TRIGGER_OFF) {
            sink(item);
            return;
        }
        switch (Step(item)) {
        case EnumStep::Held:
            return;
        case EnumStep::Fired:
            for (std::size_t k = 0; k < m_nRingCount; ++k) {
                sink(Reindexed(m_ring[(m_nRingStart + k) % m_ring.size()]));
            }
            m_nRingStart = 0;
            m_nRingCount = 0;
            [[fallthrough]];
        case EnumStep::Captured:
            sink(Reindexed(item));
            return;
        }
    }

    // The same for n samples in a row, as one buffer brings them. While armed, a stretch in
    // which no condition can be met is taken whole from its extremes, not sample by sample;
    // what reaches `sink` is exactly what Feed would give.
    template <class Sink> void FeedMany(const tagTrackItem* items, std::size_t n, Sink&& sink) {
        for (std::size_t i = 0; i < n;) {
            const std::size_t m = std::min(kChunk, n - i);
            if (m_settings.eMode != TRIGGER_OFF && m_eState == State::Armed &&
                SkipQuiet(items + i, m)) {
                i += m;
                continue;
            }
            for (const std::size_t end = i + m; i < end; ++i) {
                Feed(items[i], sink);
            }
        }
    }

    const tagTriggerSettings& Settings() const { return m_settings; }
    bool Armed() const { return m_eState == State::Armed; }
    bool Capturing() const { return m_eState == State::Capturing; }
    // Single has captured once, or Normal its last.
    bool Finished() const { return m_eState == State::Finished; }
    const std::vector<tagTriggerCapture>& Captures() const { return m_captures; }
    // The path speed at the last sample over the span (or what the run has given of it),
    // in units a second; none before two samples of the run.
    std::optional<double> Speed() const {
        return m_bSpeedKnown ? std::optional<double>(m_dSpeed) : std::nullopt;
    }

private:
    static constexpr std::size_t kChunk = 256;
    enum class State { Armed, Capturing, Finished };
    // While armed: when none of the m samples can fire, takes them (the ring, the edges'
    // arming, the speed) and says true; otherwise leaves everything as it was.
    bool SkipQuiet(const tagTrackItem* items, std::size_t m);
    // The m samples after those `ring` holds (`count` of them from `start`), the oldest
    // given up once it is full.
    static void AppendToRing(std::vector<tagTrackItem>& ring, std::size_t& start,
                             std::size_t& count, const tagTrackItem* items, std::size_t m);
    // What a sample became: kept in the ring or dropped, part of a capture, or the trigger
    // (the ring goes to the track before it).
    enum class EnumStep { Held, Captured, Fired };
    EnumStep Step(const tagTrackItem& item);
    bool Evaluate(const tagTrackItem& item);
    bool Condition(std::size_t k, double value);
    tagTrackItem Reindexed(tagTrackItem item) const {
        item.dwIndex -= m_dwCaptureBase;
        return item;
    }
    void Keep(const tagTrackItem& item);
    bool LastCapture() const;

    tagTriggerSettings m_settings;
    double m_dPeriod;
    double m_dPerPeriod = 0.0; // 1 / the period: a sample a step is the common case
    bool m_bNeedSpeed = false;
    State m_eState = State::Armed;
    // The samples before a trigger: a ring of nPre, m_nRingCount of them from m_nRingStart.
    std::vector<tagTrackItem> m_ring;
    std::size_t m_nRingStart = 0;
    std::size_t m_nRingCount = 0;
    std::vector<tagTriggerCapture> m_captures;
    std::array<bool, kMaxTriggerConditions> m_armed{}; // an edge or window may fire
    bool m_bLastCombined = false; // fire on false -> true (true at the first sample fires)
    std::size_t m_nPostLeft = 0;
    std::size_t m_nSinceTrigger = 0;
    bool m_bTriggered = false; // any trigger yet (for the holdoff)
    std::uint32_t m_dwCaptureBase = 0;
    bool m_bHavePrevious = false;
    tagTrackItem m_previous;
    std::size_t m_nRunSamples = 0; // samples of the current run so far
    bool m_bSpeedKnown = false;
    double m_dSpeed = 0.0;
    // The last samples of the run, for the speed over its span.
    std::vector<tagTrackItem> m_history;
    std::size_t m_nHistoryNext = 0;
    std::size_t m_nHistoryCount = 0;
};
