// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One oscilloscope run, as the window's worker and `kestrace-cli record` both make it: the
// channels set, the run started at the period asked for (the PLC may grant another), the
// samples polled with the pacing between polls and decoded to a sink, the run stopped. What
// failed comes back as the step and the link's fault record.

#include "acquisition/DataModel.h"
#include "lib/communicater/LinkFault.h"
#include "lib/communicater/modbus/RunTiming.h"

#include <cstdint>
#include <vector>

class CRunEngine {
public:
    enum class EnumRunStep { None, SetChannels, StartRun, Poll };
    struct tagRunFault {
        EnumRunStep eStep = EnumRunStep::None;
        kestrace::link::LinkFault fault;
    };

    // Sets the channels of `setting` and starts the run every nPeriodMs; false with Fault()
    // when the PLC did not take either. The granted period lands in setting.wActualPeriod.
    // bSerial paces the polls for a serial link.
    bool Begin(tagOscilloSetting& setting, std::uint32_t nPeriodMs, bool bSerial);
    // The period the PLC granted, in whole milliseconds (at least 1).
    std::uint32_t GrantedPeriodMs() const { return m_nGrantedMs; }
    // The channels' types, for the buffers a poll fills.
    const std::vector<EnumGCMDataType>& Types() const { return m_types; }

    // One poll into `data`; false with Fault() when the link failed. Samples a failing poll
    // received before it failed stay in `data`.
    bool Poll(tagOscilloData& data, void* pOwner = nullptr);
    // Waits before the next poll, the longer after a quick reply on a fast link.
    void Pace() const;

    // Calls sink(const tagTrackItem&) for every sample of `data` that has three channels, in
    // order; returns how many.
    template <class Sink> static std::size_t Decode(const tagOscilloData& data, Sink&& sink);

    // Stops the run; bRun of `setting` is cleared. False when the PLC did not answer.
    bool End(tagOscilloSetting& setting);

    const tagRunFault& Fault() const { return m_fault; }

    // For a link that times the samples on the host (Modbus): after Begin the round trip of
    // one read, after End also the rate and the jitter of the run; null otherwise.
    const kestrace::modbus::RunTiming* HostTiming() const {
        return m_bHostTimed ? &m_hostTiming : nullptr;
    }
    // True when the link's round trip is longer than the period: the run goes on at the
    // rate the link allows, and the ticks it cannot take are gaps.
    bool PeriodTooShort() const {
        return m_bHostTimed && m_hostTiming.roundTripMs > double(m_nGrantedMs);
    }

private:
    void KeepFault(EnumRunStep eStep);

    std::vector<EnumGCMDataType> m_types;
    std::uint32_t m_nGrantedMs = 0;
    bool m_bSerial = true;
    std::uint32_t m_nLastPollMs = 0;
    tagRunFault m_fault;
    bool m_bHostTimed = false;
    kestrace::modbus::RunTiming m_hostTiming;
};

template <class Sink> std::size_t CRunEngine::Decode(const tagOscilloData& data, Sink&& sink) {
    if (data.arrTypes.size() != 3) {
        return 0;
    }
    const EnumGCMDataType tx = data.arrTypes[0];
    const EnumGCMDataType ty = data.arrTypes[1];
    const EnumGCMDataType tz = data.arrTypes[2];
    std::size_t n = 0;
    for (const tagOscilloVal& s : data.arrVals) {
        if (s.arrValues.size() < 3) {
            continue; // cannot be decoded; the rest still is
        }
        sink(tagTrackItem{s.dwIndex, DecodeRaw(s.arrValues[0], tx), DecodeRaw(s.arrValues[1], ty),
                          DecodeRaw(s.arrValues[2], tz)});
        ++n;
    }
    return n;
}
