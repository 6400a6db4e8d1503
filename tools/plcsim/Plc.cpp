// SPDX-License-Identifier: GPL-3.0-or-later
#include "Plc.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

namespace plcsim {

using namespace kestrace::protocol;

namespace {

constexpr std::uint32_t kSpeedRegister = 10;
constexpr std::uint32_t kFigureRegister = 11;
constexpr std::uint32_t kSizeRegister = 12;
// D13 backlash X, D14 backlash Y (units), D15 squareness (microradians), D16 scale mismatch of
// X (ppm), D17 and D18 servo lag of X and Y (0.1 ms), D19 turns between reversals (0 never),
// D20 a spike at X's reversals (units), D21 the jitter (units, 2 by default), D22 and D23 a
// cyclic error of X (amplitude and pitch, units), D24 Z's motion (0 a wave, 1 a helix, 2 still).
constexpr std::uint32_t kBacklashXRegister = 13;
// An error register and a motion register can sit side by side: a DINT written to D18 reaches D19
// as well.
constexpr std::uint32_t kReverseRegister = 19;
constexpr std::uint32_t kSpikeRegister = 20;
constexpr std::uint32_t kNoiseRegister = 21;
constexpr std::uint32_t kCyclicRegister = 22;
constexpr std::uint32_t kZMotionRegister = 24;
// D10 to D24 drive the motion and its errors; a write to any of them applies at once.
constexpr std::uint32_t kFirstMotionRegister = kSpeedRegister;
constexpr std::uint32_t kLastMotionRegister = kZMotionRegister;
// Also the divisor of the jitter in UpdatePositions: D21 = 2 leaves the noise as Motion gives it,
// D21 = 5 makes it 2.5 times as large and 0 switches it off.
constexpr int kDefaultNoise = 2;
// A spike stands within half a degree of a reversal: where the axis's speed is below this
// share of the path's.
constexpr double kSpikeSpeedShare = 0.0087;
// AXIS0 to AXIS31 can be sampled, but AxisValue moves only the first three.
constexpr int kAxisCount = 32;

// Rounds to the nearest unit and saturates instead of wrapping, so 40000.4 is stored as 32767 and
// not as a negative position.
std::uint16_t ClampToInt16(double v) {
    return std::uint16_t(std::int16_t(std::clamp(std::lround(v), -32768L, 32767L)));
}

// Wider than the list in AxisValue: codes such as 3, 5, 8 and 21 are accepted as channels and
// sample as 0.
bool ValidDriveObject(std::uint16_t code) {
    return code <= 8 || (code >= 16 && code <= 27);
}

} // namespace

// The order matters: defaults go in first so that initialWords can override them, and the motion
// reads the registers only after both. UpdatePositions comes last and fills D0 to D2, replacing
// whatever initialWords put there.
Plc::Plc(const PlcConfig& config) : m_config(config), m_motion(config.seed) {
    m_memory.SetWord("D", kSpeedRegister, kDefaultSpeedPercent);
    m_memory.SetWord("D", kFigureRegister, FIGURE_FLOWER);
    m_memory.SetWord("D", kSizeRegister, kDefaultSize);
    m_memory.SetWord("D", kNoiseRegister, kDefaultNoise);
    for (const auto& [address, value] : config.initialWords) {
        m_memory.SetWord("D", address, std::uint16_t(value));
    }
    ApplyMotionParameters(0);
    UpdatePositions(0, 0, false);
}

// Rounds a request up to whole milliseconds, in steps of 0.125 ms: 9 becomes (9 + 7) / 8 = 2 ms,
// granted as 16. A request of 0 is raised to 1 ms (8) and one of 2000 is cut to 200 ms (1600).
std::uint16_t Plc::GrantPeriod(std::uint16_t requested) const {
    // A fixed period is granted as it stands, without the rounding and the limits below.
    if (m_config.grantPeriod > 0) {
        return std::uint16_t(m_config.grantPeriod);
    }
    // Whole milliseconds from 1 to 200.
    const unsigned ms = std::clamp((unsigned(requested) + 7) / 8, 1u, 200u);
    return std::uint16_t(ms * 8);
}

void Plc::ApplyMotionParameters(double t) {
    m_motion.SetParameters(t, int(Register(kSpeedRegister)), int(Register(kFigureRegister)),
                           int(Register(kSizeRegister)), int(Register(kReverseRegister)),
                           int(Register(kZMotionRegister)));
    // One write can cover registers of both kinds, such as a DINT at D12 reaching D13.
    // RegistersWritten takes only this branch then, so the errors must be refreshed here too.
    ApplyErrors();
}

// Converts the registers to the units MeasuredAt works in: D15 = 500 gives 0.0005 rad and D17 = 25
// gives 0.0025 s. MeasuredAt reads only m_errors, so a changed register has no effect until this
// runs.
void Plc::ApplyErrors() {
    m_errors.backlash[0] = Register(kBacklashXRegister);
    m_errors.backlash[1] = Register(kBacklashXRegister + 1);
    m_errors.squareness = Register(kBacklashXRegister + 2) * 1e-6;
    m_errors.scale = Register(kBacklashXRegister + 3) * 1e-6;
    m_errors.lag[0] = Register(kBacklashXRegister + 4) * 1e-4;
    m_errors.lag[1] = Register(kBacklashXRegister + 5) * 1e-4;
    m_errors.spike = Register(kSpikeRegister);
    m_errors.noise = Register(kNoiseRegister);
    m_errors.cyclic = Register(kCyclicRegister);
    m_errors.pitch = Register(kCyclicRegister + 1);
}

// The sign matters: a register holding 65535 reads as -1, so errors can be set in either
// direction.
double Plc::Register(std::uint32_t address) const {
    return double(std::int16_t(m_memory.GetWord("D", address)));
}

// The figure's own registers restart its phase; the errors' registers leave the motion alone
// (restarting it would turn an out-and-back figure round in mid-leg).
void Plc::RegistersWritten(double t, std::uint32_t first, std::uint32_t last) {
    // Both ends are inclusive and a partial overlap counts: a DINT at D9 covers D9 and D10, and so
    // changes the speed.
    if (last < kFirstMotionRegister || first > kLastMotionRegister) {
        return;
    }
    const auto covers = [&](std::uint32_t n) { return first <= n && n <= last; };
    if (covers(kSpeedRegister) || covers(kFigureRegister) || covers(kSizeRegister) ||
        covers(kReverseRegister) || covers(kZMotionRegister)) {
        ApplyMotionParameters(t);
    } else {
        ApplyErrors();
    }
    UpdatePositions(t, 0, false);
}

// Where the axes are: each follows its command late by its lag, short by half its lost motion
// in the direction it moves; X is scaled, leans on Y, carries its leadscrew's cyclic error and
// stands out by the spike where it reverses.
Position Plc::MeasuredAt(double t) const {
    // p keeps Z and all three velocities of the unlagged command; only x and y are replaced at the
    // end.
    Position p = m_motion.At(t);
    const Position forX = m_errors.lag[0] != 0.0 ? m_motion.At(t - m_errors.lag[0]) : p;
    const Position forY = m_errors.lag[1] != 0.0 ? m_motion.At(t - m_errors.lag[1]) : p;
    // Zero at standstill, so a still axis shows no lost motion.
    const auto sign = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    // With D14 = 10 the axis reads 5 short moving up and 5 over moving down, so the two directions
    // differ by the full 10.
    const double y = forY.y - 0.5 * m_errors.backlash[1] * sign(forY.vy);
    double x = forX.x - 0.5 * m_errors.backlash[0] * sign(forX.vx);
    // The lean uses Y with its lag and lost motion already in it, and is not scaled itself: at D15
    // = 1000 and y = 2000, X shifts by 2.
    x = x * (1.0 + m_errors.scale) + m_errors.squareness * y;
    // Guards the division; a negative pitch also turns the cyclic error off. The phase follows the
    // lagged command, before backlash and scale.
    if (m_errors.pitch > 0.0) {
        x += m_errors.cyclic * std::sin(2.0 * 3.14159265358979323846 * forX.x / m_errors.pitch);
    }
    // On a circle X's share of the speed is the sine of the angle from its reversal, and sin 0.5°
    // is about 0.0087. The strict comparison leaves a figure at rest (0 < 0) without a spike.
    if (m_errors.spike != 0.0 &&
        std::fabs(forX.vx) < kSpikeSpeedShare * std::hypot(forX.vx, forX.vy)) {
        // Outward: against the acceleration that turns the axis back.
        const double dt = 1e-4;
        // Only the sign is used, so the difference is not divided by the time step. At X's largest
        // value vx falls from plus to minus, ax is negative, and a spike of 5 moves x out by +5.
        const double ax =
            m_motion.At(t - m_errors.lag[0] + dt).vx - m_motion.At(t - m_errors.lag[0] - dt).vx;
        x -= m_errors.spike * sign(ax);
    }
    p.x = x;
    p.y = y;
    return p;
}

// Sets m_position and D0 to D2 together, so that drive objects, element reads and the Modbus view
// agree on one moment. noiseIndex counts only with noise on.
void Plc::UpdatePositions(double t, std::uint32_t noiseIndex, bool withNoise) {
    m_position = MeasuredAt(t);
    if (withNoise) {
        const double scale = m_errors.noise / kDefaultNoise;
        m_position.x += scale * m_motion.Noise(noiseIndex, 0);
        m_position.y += scale * m_motion.Noise(noiseIndex, 1);
        m_position.z += scale * m_motion.Noise(noiseIndex, 2);
    }
    // The registers saturate at 16 bits, while AxisValue and ModbusRead work from the unclamped
    // m_position.
    m_memory.SetWord("D", 0, ClampToInt16(m_position.x));
    m_memory.SetWord("D", 1, ClampToInt16(m_position.y));
    m_memory.SetWord("D", 2, ClampToInt16(m_position.z));
}

std::int32_t Plc::AxisValue(int axis, std::uint16_t objCode) const {
    // For axes 3 and up pos and vel fall through to Z's values, so each case that uses them must
    // test moving first.
    const bool moving = axis < 3;
    const double pos = axis == 0 ? m_position.x : axis == 1 ? m_position.y : m_position.z;
    const double vel = axis == 0 ? m_position.vx : axis == 1 ? m_position.vy : m_position.vz;
    switch (objCode) {
    case 0:
        return 0x000F; // control word: enabled
    case 1:
        // In tenths of a unit: a position of 123.4 is reported as 1234.
        return moving ? std::int32_t(std::lround(pos * 10)) : 0;
    case 2:
        return moving ? std::int32_t(std::lround(vel * 10)) : 0;
    case 4:
    case 20:
        return 8; // cyclic synchronous position
    case 6:
        return 3000000;
    case 7:
        return 3000;
    case 16:
        return moving ? 0x1237 : 0x0250; // status word
    case 17:
        return moving ? std::int32_t(std::lround(pos * 10)) : 0;
    case 18:
        return moving ? std::int32_t(std::lround(vel * 10)) : 0;
    case 19:
        return moving ? std::int32_t(std::lround(vel * 0.01)) : 0;
    default:
        return 0;
    }
}

std::uint32_t Plc::SampleWord(const Channel& c) const {
    if (c.axis) {
        const std::uint32_t v = std::uint32_t(AxisValue(c.axisNumber, c.objCode));
        // Narrow types keep the low 16 bits, so -1 becomes 0x0000FFFF. BOOL tests the whole value
        // before any cut, so a value whose low half is zero still counts as true.
        return IsWide(c.dataType) ? v : (c.dataType == GCM_BOOL ? (v != 0) : v & 0xFFFF);
    }
    return m_memory.Read(c.letters, c.address, kNoBit, c.dataType).value_or(0);
}

// Samples are not taken by a timer: each call makes up those that fell due since the last one. The
// caller holds m_mutex. Time never runs back, so a request with an earlier time than one already
// handled changes nothing here.
void Plc::AdvanceTo(double t) {
    if (t < m_now) {
        return;
    }
    m_now = t;
    if (m_running) {
        // Periods count 0.125 ms steps, 8000 to the simulated second: 160 gives 0.02 s.
        const double period = m_period / 8000.0;
        // After a long silence only the newest samples can be kept anyway.
        const double due = std::floor((t - m_runStart) / period) + 1.0 - double(m_nextIndex);
        // Sample 0 falls on m_runStart, hence the + 1 above. With a capacity of 65536 and 70000
        // samples due, the first 4464 indexes are skipped; the gap shows in OnPoll as lost
        // samples.
        if (due > double(m_config.bufferCapacity)) {
            m_nextIndex += std::uint32_t(due - double(m_config.bufferCapacity));
        }
        for (;;) {
            // Computed from the index instead of adding periods up, so rounding errors do not
            // accumulate over a long run.
            const double ts = m_runStart + double(m_nextIndex) * period;
            if (ts > t) {
                break;
            }
            // Must come before SampleWord, which reads the m_position and D0 to D2 set here.
            UpdatePositions(ts, m_nextIndex, true);
            Row row{m_nextIndex, {}};
            for (std::size_t i = 0; i < m_channels.size(); ++i) {
                row.words[i] = SampleWord(m_channels[i]);
            }
            m_rows.push_back(row);
            if (m_rows.size() > m_config.bufferCapacity) {
                m_rows.pop_front();
            }
            ++m_nextIndex;
        }
    }
    // Leaves the position at t itself without jitter; the noise appears only in the samples.
    UpdatePositions(t, 0, false);
}

bool Plc::ResolveChannel(const ChannelSpec& spec, Channel& out) const {
    std::size_t i = 0;
    while (i < spec.name.size() && std::isalpha(static_cast<unsigned char>(spec.name[i]))) {
        ++i;
    }
    const std::string letters = spec.name.substr(0, i);
    const std::string digits = spec.name.substr(i);
    // Six digits at most keep std::stoul from overflowing. A name needs both parts, so "D" and
    // "100" are refused.
    if (letters.empty() || digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const std::uint32_t number = std::uint32_t(std::stoul(digits));
    out.dataType = spec.dataType;
    if (letters == "AXIS") {
        out.axis = true;
        out.axisNumber = int(number);
        out.objCode = spec.objCode;
        // On false, out may be partly filled, and the caller must drop it.
        return number < kAxisCount && ValidDriveObject(spec.objCode);
    }
    out.axis = false;
    out.letters = letters;
    out.address = number;
    return m_memory.Exists(letters, number, spec.dataType);
}

std::vector<std::uint8_t> Plc::Handle(std::uint8_t command,
                                      const std::vector<std::uint8_t>& payload, double wallSeconds,
                                      bool serial) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const double t = wallSeconds * m_config.speed;
    // Runs before the command, so samples due up to now are taken with the memory as it was before
    // a write in this request.
    AdvanceTo(t);
    switch (command) {
    case CMD_STATE_QUERY: {
        if (!payload.empty()) {
            return EncodeStatusOnly(ST_BAD_REQUEST);
        }
        StateReply r;
        r.cpuMode = 1;
        r.scopeState = m_running ? 2 : m_configured ? 1 : 0;
        r.firmware = 0x0100;
        // Uptime follows real time, not the simulated speed. It wraps at 2^32 ms, about 49.7 days,
        // because converting a larger double to 32 bits would be undefined.
        r.uptimeMs = std::uint32_t(std::fmod(wallSeconds * 1000.0, 4294967296.0));
        return Encode(r);
    }
    case CMD_SERIAL_PROBE:
        if (!payload.empty()) {
            return EncodeStatusOnly(ST_BAD_REQUEST);
        }
        return EncodeProbeReply(serial ? m_config.serialFormat : 0);
    case CMD_OSCILLO_SET:
        return OnOscilloSet(payload, t);
    case CMD_OSCILLO_RUN:
        return OnOscilloRun(payload, t);
    case CMD_SAMPLE_POLL:
        return OnPoll(payload);
    case CMD_ELEM_WRITE:
        return OnWrite(payload, t);
    case CMD_ELEM_READ:
        return OnRead(payload);
    default:
        return EncodeStatusOnly(ST_UNKNOWN_COMMAND);
    }
}

void Plc::ModbusRead(double wallSeconds, bool lowWordFirst, ModbusImage& image) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceTo(wallSeconds * m_config.speed);
    const double axes[3] = {m_position.x, m_position.y, m_position.z};
    // Splits 0x00012345 into 0x0001, 0x2345, or into 0x2345, 0x0001 with the low word first.
    const auto put = [&](std::vector<std::uint16_t>& regs, std::size_t at, std::uint32_t word) {
        const auto high = std::uint16_t(word >> 16);
        const auto low = std::uint16_t(word & 0xFFFF);
        regs[at] = lowWordFirst ? low : high;
        regs[at + 1] = lowWordFirst ? high : low;
    };
    for (std::size_t a = 0; a < 3; ++a) {
        const auto dint = std::uint32_t(std::int32_t(std::lround(axes[a])));
        put(image.holding, 2 * a, dint);
        put(image.input, 2 * a, dint);
        put(image.holding, 10 + 2 * a, std::bit_cast<std::uint32_t>(float(axes[a])));
    }
    for (std::uint32_t n = 0; n < 100; ++n) {
        image.holding[100 + n] = m_memory.GetWord("D", n);
        image.coils[n] = std::uint8_t(m_memory.Read("M", n, kNoBit, GCM_BOOL).value_or(0) != 0);
        image.inputs[n] = std::uint8_t(m_memory.Read("X", n, kNoBit, GCM_BOOL).value_or(0) != 0);
    }
}

void Plc::ModbusWritten(double wallSeconds, const ModbusImage& before, const ModbusImage& after) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const double t = wallSeconds * m_config.speed;
    for (std::uint32_t n = 0; n < 100; ++n) {
        // Only changed words are stored, so registers the simulation moves, such as D0 to D2, are
        // not set back to the values of the earlier image.
        if (after.holding[100 + n] != before.holding[100 + n]) {
            m_memory.SetWord("D", n, after.holding[100 + n]);
            RegistersWritten(t, n, n);
        }
        if (after.coils[n] != before.coils[n]) {
            m_memory.Write("M", n, kNoBit, GCM_BOOL, after.coils[n] ? "1" : "0");
        }
    }
}

std::vector<std::uint8_t> Plc::OnOscilloSet(const std::vector<std::uint8_t>& payload, double) {
    const auto request = DecodeOscilloSet(payload);
    if (!request) {
        return EncodeStatusOnly(ST_BAD_REQUEST);
    }
    if (m_config.refuseSet) {
        return EncodeStatusOnly(ST_REFUSED);
    }
    // Channels are resolved into a local list first, so one bad channel leaves the previous setup,
    // and a run in progress, untouched.
    std::vector<Channel> channels(request->channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (!ResolveChannel(request->channels[i], channels[i])) {
            return EncodeStatusOnly(ST_BAD_CHANNEL);
        }
    }
    m_running = false;
    // Kept rows were laid out for the old channels, and OnPoll would read them by the new count.
    m_rows.clear();
    m_channels = std::move(channels);
    m_period = GrantPeriod(request->period);
    m_configured = true;
    return EncodePeriodReply(m_period);
}

std::vector<std::uint8_t> Plc::OnOscilloRun(const std::vector<std::uint8_t>& payload, double t) {
    const auto request = DecodeOscilloRun(payload);
    if (!request) {
        return EncodeStatusOnly(ST_BAD_REQUEST);
    }
    if (m_config.refuseRun) {
        return EncodeStatusOnly(ST_REFUSED);
    }
    if (!request->run) {
        // Stopping keeps the channels and the period, so a later run needs no new setup.
        m_running = false;
        return EncodePeriodReply(m_period);
    }
    if (!m_configured) {
        return EncodeStatusOnly(ST_NOT_READY);
    }
    // A run command during a run starts afresh: indexes return to 0 and the first sample falls on
    // t.
    m_rows.clear();
    m_nextIndex = 0;
    m_runStart = t;
    m_running = true;
    return EncodePeriodReply(m_period);
}

std::vector<std::uint8_t> Plc::OnPoll(const std::vector<std::uint8_t>& payload) {
    const auto request = DecodePoll(payload);
    if (!request) {
        return EncodeStatusOnly(ST_BAD_REQUEST);
    }
    if (!m_running) {
        return EncodeStatusOnly(ST_NOT_READY);
    }
    // Everything before the requested index has been received: forget it.
    while (!m_rows.empty() && m_rows.front().index < request->fromIndex) {
        m_rows.pop_front();
    }
    PollReply reply;
    reply.channels = std::uint8_t(m_channels.size());
    // With rows 100 to 199 kept, asking from 90 sets the flag and the reply starts at 100. With
    // none kept and 200 next, asking from 200 is merely early, while 150 is lost.
    const bool lost = m_rows.empty() ? m_nextIndex > request->fromIndex
                                     : m_rows.front().index > request->fromIndex;
    const std::size_t most =
        std::min<std::size_t>(request->maxSamples, MaxSamplesPerReply(m_channels.size()));
    const std::size_t count = std::min(most, m_rows.size());
    // Rows sent stay in the buffer until a later poll asks from beyond them, so a client that
    // missed a reply can repeat its request.
    reply.flags = std::uint8_t((lost ? kPollLost : 0) | (m_rows.size() > count ? kPollMore : 0));
    reply.indexes.reserve(count);
    reply.words.reserve(count * m_channels.size());
    for (std::size_t i = 0; i < count; ++i) {
        reply.indexes.push_back(m_rows[i].index);
        reply.words.insert(reply.words.end(), m_rows[i].words.begin(),
                           m_rows[i].words.begin() + std::ptrdiff_t(m_channels.size()));
    }
    return Encode(reply);
}

std::vector<std::uint8_t> Plc::OnWrite(const std::vector<std::uint8_t>& payload, double t) {
    const auto request = DecodeElemWrite(payload);
    if (!request) {
        return EncodeStatusOnly(ST_BAD_REQUEST);
    }
    if (m_config.refuseWrite) {
        return EncodeStatusOnly(ST_REFUSED);
    }
    const Status status = m_memory.Write(request->letters, request->address, request->bit,
                                         request->dataType, request->value);
    // Only D registers feed the motion, and a failed write must not restart it.
    if (status == ST_OK && request->letters == "D") {
        // A DINT or REAL write covers two registers.
        const bool wide = IsWide(request->dataType) && request->bit == kNoBit;
        RegistersWritten(t, request->address, request->address + (wide ? 1 : 0));
    }
    return EncodeStatusOnly(status);
}

std::vector<std::uint8_t> Plc::OnRead(const std::vector<std::uint8_t>& payload) {
    const auto request = DecodeElemRead(payload);
    if (!request) {
        return EncodeStatusOnly(ST_BAD_REQUEST);
    }
    // AdvanceTo has already run in Handle, so D0 to D2 read as the position at the time of this
    // request.
    const auto text =
        m_memory.ReadText(request->letters, request->address, request->bit, request->dataType);
    if (!text) {
        return EncodeStatusOnly(ST_BAD_ELEMENT);
    }
    return EncodeValueReply(*text);
}

} // namespace plcsim
