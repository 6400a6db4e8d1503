// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusBackend.h"

#include <algorithm>

#include "lib/support/GcmDataType.h"
#include "lib/support/SoftAddrMap.h"

namespace kestrace::modbus {

using link::LinkError;

namespace {

// Runs sampling and single-element access over one Modbus link that is created on first use.
// SetChannels turns channel names into a read plan and tries it on the device, StartRun starts the
// schedule, and Poll then takes at most one due sample per call through ReadPlanned. So channels
// must be set before a run, and a run started before a poll. Operations that fail return false and
// leave the details in m_fault, which a later success does not clear.
bool SameSettings(const LinkSettings& a, const LinkSettings& b) {
    // The word order is not compared: this class applies it itself when it decodes and splits
    // words, so changing it alone keeps an open link.
    return a.rtu == b.rtu && a.host == b.host && a.port == b.port && a.device == b.device &&
           a.portName == b.portName && a.baudRate == b.baudRate && a.dataBits == b.dataBits &&
           a.stopBits == b.stopBits && a.parity == b.parity && a.unit == b.unit &&
           a.replyTimeoutMs == b.replyTimeoutMs && a.byteTimeoutMs == b.byteTimeoutMs;
}

double MsSince(SteadyClock::time_point t0) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

// A refused request for one element: named as the user named it, with its type and registers.
void NameElement(link::LinkFault& fault, const std::string& name, const Channel& channel) {
    // Only a refusal concerns the registers asked for; after a time-out, say, naming an element
    // would mislead.
    if (fault.error != LinkError::Rejected) {
        return;
    }
    fault.element = name;
    fault.elementType = g_DataTypeToStr(channel.type).toStdString();
    // A DINT at HR199 takes two registers, so this gives "HR199..HR200".
    fault.registers = BlockName(ElementBlock(channel.element, channel.type));
}

} // namespace

void Backend::Configure(const LinkSettings& settings) {
    // Compared before m_settings is overwritten; equal settings leave an open link alone.
    if (m_link && !SameSettings(m_settings, settings)) {
        Close();
    }
    m_settings = settings;
}

std::string Backend::PortName() const {
    return PortNameOf(m_settings);
}

void Backend::Close() {
    // The plan, channels and schedule stay; the next call of Connection builds a new link from
    // m_settings.
    m_link.reset();
}

Link& Backend::Connection() {
    if (!m_link) {
        m_link = std::make_unique<Link>(m_settings);
    }
    return *m_link;
}

bool Backend::Fail(LinkError error, const std::string& note) {
    // Starting from an empty fault keeps an exception code or element name of an earlier failure
    // out of this one.
    m_fault = {};
    m_fault.error = error;
    m_fault.port = PortName();
    m_fault.device = m_settings.rtu ? m_settings.device : std::string();
    m_fault.note = note;
    return false;
}

// Returns false like Fail, so a caller can end with it, as Probe does.
bool Backend::FailFromLink() {
    m_fault = Connection().Fault();
    return false;
}

bool Backend::Probe(double& roundTripMs, int& exception) {
    exception = 0;
    // The clock starts before Connection is called, so on first use the time includes creating the
    // link.
    const auto t0 = SteadyClock::now();
    BlockData data;
    const LinkError e = Connection().Read({Area::HoldingRegister, 0, 1}, data);
    roundTripMs = MsSince(t0);
    // A refusal still proves that a device answered, so it counts as success and m_fault stays as
    // it was.
    if (e == LinkError::Rejected) {
        exception = Connection().Fault().modbusException;
        return true;
    }
    return e == LinkError::None || FailFromLink();
}

bool Backend::SetChannels(const std::vector<tagOscilloElem>& elems) {
    // A run in progress ends here even when the new channels turn out bad; StartRun is needed
    // again.
    m_schedule.Stop();
    std::vector<Channel> channels;
    std::vector<std::string> names;
    for (const tagOscilloElem& e : elems) {
        // Results go into locals first, so a bad name or type leaves the previous plan in place.
        const auto element = ParseElement(e.strName.toStdString());
        if (!element) {
            return Fail(LinkError::BadArgument,
                        "channel " + e.strName.toStdString() +
                            " is no Modbus element (HRn, IRn, COn, DIn or HRn.b)");
        }
        channels.push_back({*element, e.eDataType});
        names.push_back(e.strName.trimmed().toStdString());
    }
    std::string why;
    auto plan = PlanReads(channels, why);
    if (!plan) {
        return Fail(LinkError::BadArgument, why);
    }
    // The three lists are replaced together because NameRefused uses one channel number to index
    // them all.
    m_plan = std::move(*plan);
    m_channels = std::move(channels);
    m_names = std::move(names);
    // One read now: an address the device lacks is said at Run, and the round trip is known.
    std::vector<std::uint32_t> words;
    if (!ReadPlanned(words)) {
        return false;
    }
    // Timed after the read that may have opened the connection; the fastest of a few reads
    // is what the link can do, one stall of this host is not.
    m_roundTripMs = 0.0;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = SteadyClock::now();
        if (!ReadPlanned(words)) {
            return false;
        }
        const double ms = MsSince(t0);
        // The first pass must take ms as it is, or the initial 0.0 would win every comparison.
        // Passes of 4.1, 3.8 and 9.0 ms give 3.8.
        m_roundTripMs = i == 0 ? ms : std::min(m_roundTripMs, ms);
    }
    return true;
}

bool Backend::ReadPlanned(std::vector<std::uint32_t>& words) {
    // One buffer per planned block, so slot.block indexes both lists.
    m_blocks.resize(m_plan.blocks.size());
    for (std::size_t b = 0; b < m_plan.blocks.size(); ++b) {
        // Blocks are read one after another, so channels in different blocks are sampled at
        // slightly different moments.
        if (Connection().Read(m_plan.blocks[b], m_blocks[b]) != LinkError::None) {
            FailFromLink();
            // Must follow FailFromLink, since it looks at m_fault and adds to it.
            NameRefused(b);
            return false;
        }
    }
    // Decoding waits until all blocks are in; the words follow channel order, though the plan
    // sorted the reads by address.
    words.resize(m_plan.channels.size());
    for (std::size_t c = 0; c < m_plan.channels.size(); ++c) {
        const ReadPlan::Slot& slot = m_plan.channels[c];
        words[c] = SampleWord(slot, m_blocks[slot.block], m_settings.order);
    }
    return true;
}

void Backend::NameRefused(std::size_t block) {
    if (m_fault.error != LinkError::Rejected) {
        return;
    }
    std::vector<std::size_t> in;
    for (std::size_t c = 0; c < m_plan.channels.size(); ++c) {
        if (m_plan.channels[c].block == block) {
            in.push_back(c);
        }
    }
    // A lone channel needs no second read: the refused block was its own.
    if (in.size() > 1) {
        // The device says only that the read was refused: each channel's own registers tell.
        for (std::size_t c : in) {
            BlockData data;
            const LinkError e =
                Connection().Read(ElementBlock(m_channels[c].element, m_channels[c].type), data);
            if (e == LinkError::Rejected) {
                // The single read's own fault replaces the block's, so the exception code belongs
                // to the channel that gets named.
                m_fault = Connection().Fault();
                in = {c};
                // Leaving at once is required: assigning to `in` invalidates the iterators of the
                // loop that walks it.
                break;
            }
            if (e != LinkError::None) {
                break; // the link failed meanwhile: the block's refusal is what is known
            }
        }
    }
    if (in.size() == 1) {
        NameElement(m_fault, m_names[in[0]], m_channels[in[0]]);
        return;
    }
    // No single channel was found to blame, so all of the block's channels are listed, as in "HR1,
    // HR5".
    for (std::size_t c : in) {
        m_fault.element += (m_fault.element.empty() ? "" : ", ") + m_names[c];
    }
    m_fault.registers = BlockName(m_plan.blocks[block]);
}

bool Backend::StartRun(std::uint16_t period8) {
    if (m_plan.channels.empty()) {
        return Fail(LinkError::BadArgument, "no channels set");
    }
    // One step is 125 microseconds, so a period8 of 8 gives 1 ms.
    m_schedule.Start(SteadyClock::now(), std::chrono::microseconds(std::int64_t(period8) * 125));
    return true;
}

void Backend::StopRun() {
    // Only the running flag changes; the counts stay for Timing.
    m_schedule.Stop();
}

bool Backend::NextDue(SteadyClock::time_point& due) const {
    if (!m_schedule.IsRunning()) {
        return false;
    }
    // This time may already have passed when polling has fallen behind.
    due = m_schedule.NextDue();
    return true;
}

bool Backend::Poll(tagOscilloData& data) {
    if (!m_schedule.IsRunning()) {
        return Fail(LinkError::BadArgument, "no run started");
    }
    const auto now = SteadyClock::now();
    const auto tick = m_schedule.Due(now);
    // Nothing due is no failure: data stays unchanged and the caller simply polls again.
    if (!tick) {
        return true;
    }
    tagOscilloVal val;
    // On failure Taken is not called, so the schedule does not count this tick as sampled.
    if (!ReadPlanned(val.arrValues)) {
        return false;
    }
    // Gets the time from before the read, so lateness does not include the read itself.
    m_schedule.Taken(*tick, now);
    // The index is the tick number, not a running count, which is how lost samples show up as
    // gaps.
    val.dwIndex = std::uint32_t(*tick);
    data.arrVals.push_back(std::move(val));
    return true;
}

bool Backend::Write(const tagSoftAddr& entry) {
    const std::string name = entry.strName.trimmed().toStdString();
    const auto element = ParseElement(name);
    // The name, area, type and value are all checked before anything is sent.
    if (!element || !IsWritable(*element)) {
        return Fail(LinkError::BadArgument,
                    "element " + name +
                        ": only holding registers (HRn, HRn.b) and coils (COn) "
                        "can be written");
    }
    if (const std::string m = TypeMismatch(*element, entry.eDataType); !m.empty()) {
        return Fail(LinkError::BadArgument, m);
    }
    const auto word = ParseValue(entry.eDataType, entry.strValue.toStdString());
    if (!word) {
        return Fail(LinkError::BadArgument,
                    "value " + entry.strValue.toStdString() + " for " + name);
    }
    LinkError e = LinkError::None;
    // Coils and register bits such as HR4.3 share this path; the other writes set whole registers.
    if (IsBitArea(element->area) || element->bit >= 0) {
        e = Connection().WriteBit(*element, *word != 0);
    } else if (Width(*element, entry.eDataType) == 2) {
        std::uint16_t regs[2];
        SplitWord(*word, m_settings.order, regs);
        e = Connection().WriteRegisters(element->address, regs, 2);
    } else {
        // Keeps the low 16 bits: an INT of -1 goes out as 0xFFFF.
        const auto reg = std::uint16_t(*word);
        e = Connection().WriteRegisters(element->address, &reg, 1);
    }
    if (e == LinkError::None) {
        return true;
    }
    FailFromLink();
    NameElement(m_fault, name, {*element, entry.eDataType});
    return false;
}

bool Backend::ReadElem(const std::string& name, EnumGCMDataType type, std::string& text) {
    const auto element = ParseElement(name);
    if (!element) {
        return Fail(LinkError::BadArgument, "element " + name);
    }
    std::string why;
    // A plan of its own leaves m_plan and a running schedule untouched. One channel yields exactly
    // one block, hence blocks[0] below.
    const auto plan = PlanReads({{*element, type}}, why);
    if (!plan) {
        return Fail(LinkError::BadArgument, why);
    }
    BlockData data;
    if (Connection().Read(plan->blocks[0], data) != LinkError::None) {
        FailFromLink();
        NameElement(m_fault, name, {*element, type});
        return false;
    }
    // The text is set only on success.
    text = FormatValue(type, SampleWord(plan->channels[0], data, m_settings.order));
    return true;
}

// Can be asked after StopRun too; the round trip is the one SetChannels measured, not one from the
// run.
RunTiming Backend::Timing() const {
    RunTiming t;
    t.samples = m_schedule.Taken();
    t.lost = m_schedule.Lost();
    t.seconds = m_schedule.Seconds();
    t.periodMs = std::chrono::duration<double, std::milli>(m_schedule.Period()).count();
    t.roundTripMs = m_roundTripMs;
    t.latenessP50Ms = m_schedule.LatenessMs(0.5);
    t.latenessP99Ms = m_schedule.LatenessMs(0.99);
    t.latenessMaxMs = m_schedule.MostLatenessMs();
    return t;
}

} // namespace kestrace::modbus
