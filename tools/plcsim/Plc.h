// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated PLC: element memory, drive axes, motion program and oscilloscope, answering
// one request payload at a time.

#include "Motion.h"
#include "PlcMemory.h"
#include "lib/communicater/protocol/Messages.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plcsim {

struct PlcConfig {
    std::uint32_t seed = 1;
    double speed = 1.0;                 // simulated seconds per real second
    std::size_t bufferCapacity = 65536; // samples the oscilloscope keeps
    int grantPeriod = 0;                // fixed granted period in 0.125 ms steps; 0 = own rule
    bool refuseSet = false;
    bool refuseRun = false;
    bool refuseWrite = false;
    std::uint8_t serialFormat = 0; // the probe's reply byte on a serial line
    // D registers set at start (--set Dn=V), before the motion program reads them.
    std::vector<std::pair<std::uint32_t, std::int16_t>> initialWords;
};

// Errors of a machine's axes, from D13 to D23, applied to the figure's command positions.
struct MachineErrors {
    double backlash[2] = {0, 0}; // lost motion of X and Y, units
    double squareness = 0.0;     // X moves by this times Y (radians)
    double scale = 0.0;          // X scaled by 1 + scale against Y
    double lag[2] = {0, 0};      // seconds X and Y lag their command
    double spike = 0.0;          // X stands out by this within half a degree of its reversals
    double noise = 2.0;          // the jitter's largest value, units
    double cyclic = 0.0;         // X's cyclic error: amplitude, units
    double pitch = 0.0;          // and its pitch, units (0 none)
};

class Plc {
public:
    explicit Plc(const PlcConfig& config);

    // Answers a request received at `wallSeconds` since start; `serial` says whether it came
    // over a serial line (the format probe answers differently over TCP).
    std::vector<std::uint8_t> Handle(std::uint8_t command, const std::vector<std::uint8_t>& payload,
                                     double wallSeconds, bool serial);

    // The Modbus view (docs/plcsim.md), at `wallSeconds`: HR0-HR5 and IR0-IR5 the positions as
    // DINT, HR10-HR15 as REAL, HR100+n the register Dn, CO n the relay Mn, DI n the input Xn.
    struct ModbusImage {
        std::vector<std::uint16_t> holding = std::vector<std::uint16_t>(200);
        std::vector<std::uint16_t> input = std::vector<std::uint16_t>(16);
        std::vector<std::uint8_t> coils = std::vector<std::uint8_t>(100);
        std::vector<std::uint8_t> inputs = std::vector<std::uint8_t>(100);
    };
    void ModbusRead(double wallSeconds, bool lowWordFirst, ModbusImage& image);
    // Takes back what a Modbus write changed in HR100 and up and in the coils.
    void ModbusWritten(double wallSeconds, const ModbusImage& before, const ModbusImage& after);

    // The period the PLC grants for a requested one (0.125 ms steps).
    std::uint16_t GrantPeriod(std::uint16_t requested) const;

private:
    struct Channel {
        bool axis = false;
        int axisNumber = 0;
        std::uint16_t objCode = 0;
        std::string letters;
        std::uint32_t address = 0;
        std::uint32_t dataType = 0;
    };
    struct Row {
        std::uint32_t index;
        std::array<std::uint32_t, kestrace::protocol::kMaxChannels> words;
    };

    void AdvanceTo(double t);
    void UpdatePositions(double t, std::uint32_t noiseIndex, bool withNoise);
    void ApplyMotionParameters(double t);
    void ApplyErrors();
    double Register(std::uint32_t address) const; // Dn as a signed word
    // Applies what a write of D`first` to D`last` changed in the motion or its errors.
    void RegistersWritten(double t, std::uint32_t first, std::uint32_t last);
    Position MeasuredAt(double t) const;
    std::uint32_t SampleWord(const Channel& c) const;
    std::int32_t AxisValue(int axis, std::uint16_t objCode) const;
    bool ResolveChannel(const kestrace::protocol::ChannelSpec& spec, Channel& out) const;

    std::vector<std::uint8_t> OnOscilloSet(const std::vector<std::uint8_t>& payload, double t);
    std::vector<std::uint8_t> OnOscilloRun(const std::vector<std::uint8_t>& payload, double t);
    std::vector<std::uint8_t> OnPoll(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> OnWrite(const std::vector<std::uint8_t>& payload, double t);
    std::vector<std::uint8_t> OnRead(const std::vector<std::uint8_t>& payload);

    std::mutex m_mutex; // the protocol server and the Modbus server share the PLC
    PlcConfig m_config;
    PlcMemory m_memory;
    Motion m_motion;
    MachineErrors m_errors;
    Position m_position;
    double m_now = 0;

    std::vector<Channel> m_channels;
    bool m_configured = false;
    bool m_running = false;
    std::uint16_t m_period = 160;
    double m_runStart = 0;
    std::uint32_t m_nextIndex = 0;
    std::deque<Row> m_rows;
};

} // namespace plcsim
