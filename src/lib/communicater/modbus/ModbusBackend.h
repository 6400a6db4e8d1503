// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link library's operations on a Modbus link: the channels become a read plan, a run is
// timed by the host (HostSchedule), a poll reads the due sample, and element reads and writes
// go to single registers, register pairs, register bits and coils.

#include "lib/communicater/OscilloRecords.h"
#include "lib/communicater/modbus/HostSchedule.h"
#include "lib/communicater/modbus/ModbusLink.h"
#include "lib/communicater/modbus/RunTiming.h"

#include <memory>

struct tagSoftAddr;

namespace kestrace::modbus {

class Backend {
public:
    // New settings close an open link that differs from them.
    void Configure(const LinkSettings& settings);
    const LinkSettings& Settings() const { return m_settings; }
    std::string PortName() const;
    void Close();

    // Reads HR0 and gives the round trip: a reply, even an exception, shows the device answers.
    bool Probe(double& roundTripMs, int& exception);
    // The channels to sample; checked against the device by one read (round trip kept).
    bool SetChannels(const std::vector<tagOscilloElem>& elems);
    bool StartRun(std::uint16_t period8); // period in 0.125 ms steps
    void StopRun();
    // The sample due now, if any, into `data`; true when nothing failed.
    bool Poll(tagOscilloData& data);
    bool NextDue(SteadyClock::time_point& due) const;

    bool Write(const tagSoftAddr& entry);
    bool ReadElem(const std::string& name, EnumGCMDataType type, std::string& text);

    RunTiming Timing() const;
    const link::LinkFault& Fault() const { return m_fault; }

private:
    bool Fail(link::LinkError error, const std::string& note);
    bool FailFromLink();
    bool ReadPlanned(std::vector<std::uint32_t>& words);
    // A refused read of a block named by its channels: the one the device refuses alone, when
    // it is one of several; the block's registers when none is.
    void NameRefused(std::size_t block);
    Link& Connection();

    LinkSettings m_settings;
    std::unique_ptr<Link> m_link;
    ReadPlan m_plan;
    std::vector<Channel> m_channels;
    std::vector<std::string> m_names; // the channels as they were named
    std::vector<BlockData> m_blocks;
    HostSchedule m_schedule;
    double m_roundTripMs = 0;
    link::LinkFault m_fault;
};

} // namespace kestrace::modbus
