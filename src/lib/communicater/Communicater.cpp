// SPDX-License-Identifier: GPL-3.0-or-later
#include "Communicater.h"

#include "lib/communicater/LinkFactory.h"
#include "lib/communicater/SerialPortMap.h"
#include "lib/communicater/modbus/ModbusBackend.h"
#include "lib/communicater/protocol/Messages.h"
#include "lib/support/LogCategories.h"
#include "lib/support/SoftAddrMap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

using namespace kestrace;
using namespace kestrace::link;
namespace proto = kestrace::protocol;

namespace {

// Carries the application's calls to a PLC or a Modbus device over a single shared link. Apart
// from the USB count, the public methods work on one LinkState under its lock, and go either to
// the Modbus backend or, through Exchange(), to a LinkSession that is opened when needed.
// Instance() has to come first; before it there is no state to work on. The setters store settings
// and drop a session that no longer fits, and the next operation uses the new values. Link
// failures pass through Failed(), which keeps the fault for LastFault() and LastError().
tagSerialInfo DefaultSettings() {
    tagSerialInfo info;
    const std::uint8_t address[4] = {192, 168, 1, 10}; // network byte order in memory
    std::memcpy(&info.dwIPAddress, address, 4);
    return info;
}

// Everything the link library keeps between calls.
struct LinkState {
    // Held for a whole operation, the wait for a reply included, so that two threads cannot mix
    // their requests on one link.
    std::mutex mutex;
    int interfaceType = INTERFACE_SERIAL;
    // Until the system gives its own, the library's defaults: COM1 at 19200, 8N1.
    tagSerialInfo settings = DefaultSettings();
    std::unique_ptr<LinkSession> session;
    // -1 while there is no session; PollBatch() reads it to decide how large a reply may be.
    int sessionType = -1;
    // What the session was opened with, to tell whether new settings require closing it.
    tagSerialInfo sessionSettings;
    std::uint32_t nextIndex = 0;   // first sample index not yet received
    std::uint64_t lostSamples = 0; // since the run began
    LinkFault lastFault;
    std::string lastError;
    bool quiet = false; // failures are expected (the format search): debug level only
    tagModbusInfo modbusInfo;
    modbus::Backend modbus;
    bool modbusStale = true; // settings changed since the backend was configured
};

std::unique_ptr<LinkState> g_state;
// Guards the creation and destruction of g_state. Lock() and Destroy() both take it before
// LinkState::mutex; taking the two in the opposite order elsewhere could deadlock.
std::mutex g_lifeMutex;

// Compares raw bytes, so a difference in padding counts as a change too, at the cost of one
// needless reopening. A member that owns memory could not be compared this way.
bool SameSettings(const tagSerialInfo& a, const tagSerialInfo& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// COMn, USBn or address:port of the current settings.
std::string PortName(const LinkState& s) {
    switch (s.interfaceType) {
    case INTERFACE_ETHERNET: {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&s.settings.dwIPAddress);
        return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) +
               "." + std::to_string(b[3]) + ":" + std::to_string(s.settings.nNetPort);
    }
    case INTERFACE_USB:
        return "USB" + std::to_string(s.settings.nUSBIndex);
    case INTERFACE_MODBUS:
        return s.modbus.PortName();
    default:
        return "COM" + std::to_string(s.settings.nComPort);
    }
}

// Records the fault, logs it and returns 0, so that a method can end with `return Failed(...)`.
// The port is filled in here from the current settings, whatever the caller had put there.
int Failed(LinkState& s, LinkFault fault) {
    fault.port = PortName(s);
    if (s.interfaceType == INTERFACE_ETHERNET ||
        (s.interfaceType == INTERFACE_MODBUS && !s.modbusInfo.bRtu)) {
        fault.device.clear(); // the port name is the peer already
    }
    s.lastFault = std::move(fault);
    s.lastError = DescribeFault(s.lastFault);
    if (s.quiet) {
        qCDebug(lcLink).noquote() << QString::fromStdString(s.lastError);
    } else {
        qCWarning(lcLink).noquote() << QString::fromStdString(s.lastError);
    }
    return 0;
}

int Failed(LinkState& s, LinkError e, const std::string& note = {}) {
    LinkFault fault;
    fault.error = e;
    fault.note = note;
    // Only the device name is taken from the session; the error and the note remain the caller's.
    if (s.session) {
        fault.device = s.session->Fault(e).device;
    }
    return Failed(s, std::move(fault));
}

std::string DottedAddress(std::int32_t address) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

// The Modbus backend with the current settings; a COMn is resolved when the settings change.
modbus::Backend& Modbus(LinkState& s) {
    // Configuring waits until the backend is needed, so several setters in a row cost one
    // Configure() and one port lookup.
    if (s.modbusStale) {
        modbus::LinkSettings m;
        const tagSerialInfo& info = s.settings;
        m.rtu = s.modbusInfo.bRtu != 0;
        m.host = DottedAddress(info.dwIPAddress);
        m.port = info.nNetPort;
        m.portName = "COM" + std::to_string(info.nComPort);
        m.device = CSerialPortMap::Resolve(QString::fromStdString(m.portName)).toStdString();
        m.baudRate = info.nBaudRate;
        m.dataBits = info.nDataBits;
        m.stopBits = info.nStopBits;
        m.parity = info.nParity;
        m.unit = s.modbusInfo.nUnit;
        m.order =
            s.modbusInfo.bLowWordFirst ? modbus::WordOrder::LowFirst : modbus::WordOrder::HighFirst;
        m.replyTimeoutMs = ConnectTimeoutMsFor(info);
        s.modbus.Configure(m);
        s.modbusStale = false;
    }
    return s.modbus;
}

bool IsModbus(const LinkState& s) {
    return s.interfaceType == INTERFACE_MODBUS;
}

// A Modbus operation's outcome as the interface answers it.
int ModbusResult(LinkState& s, bool ok) {
    if (ok) {
        return 1;
    }
    return Failed(s, s.modbus.Fault());
}

void LogRunTiming(LinkState& s) {
    const modbus::RunTiming t = s.modbus.Timing();
    if (t.samples == 0) {
        return;
    }
    const QString text =
        QStringLiteral("host-timed run on %1: %2 samples in %3 s (%4 a second, period %5 ms), "
                       "%6 ticks missed; reads late by %7 ms median, %8 ms 99th percentile, "
                       "%9 ms at most")
            .arg(QString::fromStdString(PortName(s)))
            .arg(t.samples)
            .arg(t.seconds, 0, 'f', 1)
            .arg(t.Rate(), 0, 'f', 1)
            .arg(t.periodMs)
            .arg(t.lost)
            .arg(t.latenessP50Ms, 0, 'f', 2)
            .arg(t.latenessP99Ms, 0, 'f', 2)
            .arg(t.latenessMaxMs, 0, 'f', 2);
    // Missed ticks are gaps in the track: worth the log file.
    if (t.lost > 0) {
        qCWarning(lcLink).noquote() << text;
    } else {
        qCInfo(lcLink).noquote() << text;
    }
}

// Closes both kinds of link, whichever is in use. nextIndex and lostSamples are kept, so a poll
// after a reopening asks for the same sample it would have asked for before.
void CloseSession(LinkState& s) {
    s.modbus.Close();
    if (s.session) {
        s.session->Close();
    }
    s.session.reset();
    s.sessionType = -1;
}

LinkError OpenSession(LinkState& s) {
    // The old session goes first, since it may hold the very port that the new one needs.
    CloseSession(s);
    std::string why;
    auto session = MakeSession(s.interfaceType, s.settings, why);
    if (!session) {
        Failed(s, LinkError::NoSuchPort);
        return LinkError::NoSuchPort;
    }
    const LinkError e = session->Open();
    if (e != LinkError::None) {
        // The fault has to be read here: the new session is still local and is destroyed on
        // return.
        Failed(s, session->Fault(e));
        return e;
    }
    // Stored only once it is open, so a failed attempt leaves s.session empty and the next call
    // starts afresh.
    s.session = std::move(session);
    s.sessionType = s.interfaceType;
    s.sessionSettings = s.settings;
    return LinkError::None;
}

// Does not compare settings, because the setters have already closed a session that no longer
// matches them.
LinkError EnsureOpen(LinkState& s) {
    if (s.session && s.session->IsOpen()) {
        return LinkError::None;
    }
    return OpenSession(s);
}

// One request and its reply; a reply with an error status counts as Rejected.
LinkError Exchange(LinkState& s, std::uint8_t command, const std::vector<std::uint8_t>& request,
                   std::vector<std::uint8_t>& reply, const Timeouts& timeouts) {
    LinkError e = EnsureOpen(s);
    if (e != LinkError::None) {
        return e;
    }
    e = s.session->Transact(command, request, reply, timeouts);
    if (e != LinkError::None) {
        // Taken before CloseSession(), which destroys the session that the details come from.
        LinkFault fault = s.session->Fault(e);
        if (BreaksLink(e)) {
            CloseSession(s); // the next call opens it again
        }
        Failed(s, std::move(fault));
        return e;
    }
    // The PLC's own refusals stay apart from the transport's failures.
    if (const proto::Status status = proto::ReplyStatus(reply); status != proto::ST_OK) {
        LinkFault fault = s.session->Fault(LinkError::Rejected);
        // The transport did its work, so the operation, the system error and the wait stage are
        // cleared and the PLC's status is what remains to report. The session stays open.
        fault.operation.clear();
        fault.sysError = 0;
        fault.stage = WaitStage::None;
        fault.plcStatus = int(status);
        Failed(s, std::move(fault));
        return LinkError::Rejected;
    }
    return LinkError::None;
}

LinkError Exchange(LinkState& s, std::uint8_t command, const std::vector<std::uint8_t>& request,
                   std::vector<std::uint8_t>& reply) {
    return Exchange(s, command, request, reply, TimeoutsFor(s.settings));
}

// The state, locked, or null before Instance().
struct Locked {
    std::unique_lock<std::mutex> lock;
    LinkState* state = nullptr;
};

// Waits for the state's mutex while still holding g_lifeMutex, so that Destroy() cannot free the
// state between the test and the locking. After the return only the state's own mutex is held,
// until the Locked goes out of scope.
Locked Lock() {
    std::lock_guard<std::mutex> life(g_lifeMutex);
    if (!g_state) {
        return {};
    }
    return {std::unique_lock<std::mutex>(g_state->mutex), g_state.get()};
}

// Accepts 1 to maxLength characters from the space to the tilde and writes `out` only on success.
// Empty text is refused, so a caller that allows it must test for it first, as OscilloWriteElem()
// does.
bool ToAscii(const QString& text, std::size_t maxLength, std::string& out) {
    if (text.isEmpty() || std::size_t(text.size()) > maxLength) {
        return false;
    }
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return false;
        }
    }
    out = text.toStdString();
    return true;
}

// 16-bit signed channels arrive in the low half; the caller wants them sign-extended.
bool IsSigned16(EnumGCMDataType type) {
    switch (type) {
    case GCM_BOOL:
    case GCM_WORD:
    case GCM_DWORD:
    case GCM_DINT:
    case GCM_REAL:
    case GCM_BYTE:
        return false;
    // A type not listed above is treated as signed 16-bit. A new type that is unsigned or 32 bits
    // wide has to join the list, or the upper half of its values is overwritten.
    default:
        return true;
    }
}

// The element's address as the protocol carries it (X and Y already converted from octal).
bool ToElemRequest(const tagSoftAddr& entry, proto::ElemRequest& r) {
    r.dataType = std::uint32_t(entry.eDataType);
    // An address still marked as octal is refused, so OctToDec() must have run before, as it does
    // in OscilloReadElem(). Bits 0 to 15 are passed on, and a negative one is sent as kNoBit.
    if (entry.bOctal || entry.nAddress < 0 || entry.nBit > 15 ||
        !ToAscii(entry.strType, proto::kMaxLettersLength, r.letters)) {
        return false;
    }
    r.address = std::uint32_t(entry.nAddress);
    r.bit = entry.nBit < 0 ? proto::kNoBit : std::uint8_t(entry.nBit);
    return true;
}

std::uint16_t PollBatch(const LinkState& s, std::size_t channels) {
    std::size_t most = proto::MaxSamplesPerReply(channels);
    if (s.sessionType != INTERFACE_ETHERNET && s.sessionType != INTERFACE_USB) {
        // Keep one reply within about 100 ms of line time.
        const int baud = std::max(1200, int(s.settings.nBaudRate));
        // At ten bits a byte, 19200 baud carries 1920 bytes a second, or 192 in 100 ms. With 4
        // channels the next line then gives (192 - 5) / (4 + 16) = 9 samples.
        const std::size_t bytes = std::size_t(baud) / 10 / 10;
        const std::size_t fit = bytes > 5 ? (bytes - 5) / (4 + 4 * channels) : 0;
        // At 1200 baud the budget is 12 bytes, and with 4 channels no sample fits. The lower bound
        // still asks for one, as the run could not advance otherwise.
        most = std::clamp<std::size_t>(fit, 1, most);
    }
    return std::uint16_t(most);
}

} // namespace

void CCommunicater::Instance() {
    std::lock_guard<std::mutex> life(g_lifeMutex);
    if (!g_state) {
        g_state = std::make_unique<LinkState>();
    }
}

// Holding g_lifeMutex throughout keeps new calls out, and the state's mutex makes it wait for one
// in progress. The inner guard ends before reset(), because a mutex must not be destroyed while it
// is locked.
void CCommunicater::Destroy() {
    std::lock_guard<std::mutex> life(g_lifeMutex);
    if (g_state) {
        std::lock_guard<std::mutex> lock(g_state->mutex);
        CloseSession(*g_state);
    }
    g_state.reset();
}

int CCommunicater::SetProtocal(EnumProtocalType* pProtocol) {
    // The temporary from Lock() lives to the end of the expression, so the state stays locked
    // during the test. A null pointer or a protocol other than the default gives 0.
    return Lock().state && pProtocol && *pProtocol == PROTOCAL_DEFAULT ? 1 : 0;
}

int CCommunicater::SetInterface(int nType) {
    Locked l = Lock();
    if (!l.state || nType < INTERFACE_SERIAL || nType > INTERFACE_MODBUS) {
        return 0;
    }
    // Choosing the current type again keeps an open link.
    if (nType != l.state->interfaceType) {
        CloseSession(*l.state);
    }
    l.state->interfaceType = nType;
    l.state->modbusStale = true;
    return 1;
}

int CCommunicater::SetCommunicatCPPCfg(const tagSerialInfo* pInfo, void* /*pWindow*/) {
    Locked l = Lock();
    if (!l.state || !pInfo) {
        return 0;
    }
    // Unchanged settings leave the link open. Otherwise it is closed, and the next exchange opens
    // it with the new ones.
    if (l.state->session && !SameSettings(l.state->sessionSettings, *pInfo)) {
        CloseSession(*l.state);
    }
    l.state->settings = *pInfo;
    l.state->modbusStale = true;
    return 1;
}

// Opens whichever interface is selected, not just a serial port. It starts afresh even when a
// session with the same settings is already open.
int CCommunicater::OpenCPPSerialPort(const tagSerialInfo* pInfo) {
    Locked l = Lock();
    if (!l.state || !pInfo) {
        return 0;
    }
    l.state->settings = *pInfo;
    l.state->modbusStale = true;
    if (IsModbus(*l.state)) {
        // There is no LinkSession for Modbus, so a probe stands in for opening one and its outcome
        // is the answer.
        CloseSession(*l.state);
        double ms = 0;
        int exception = 0;
        return ModbusResult(*l.state, Modbus(*l.state).Probe(ms, exception));
    }
    return OpenSession(*l.state) == LinkError::None ? 1 : 0;
}

void CCommunicater::CloseCPPSerialPort() {
    Locked l = Lock();
    if (l.state) {
        CloseSession(*l.state);
    }
}

int CCommunicater::GetGCMState(EnumGCMState* pState, void*, EnumExecuteMode, EnumCommandLevel) {
    Locked l = Lock();
    if (!l.state) {
        return 0;
    }
    if (IsModbus(*l.state)) {
        // Modbus knows no controller state: a device that answers counts as running.
        double ms = 0;
        int exception = 0;
        if (!ModbusResult(*l.state, Modbus(*l.state).Probe(ms, exception))) {
            return 0;
        }
        if (pState) {
            *pState = GCM_STATE_RUN;
        }
        return 1;
    }
    std::vector<std::uint8_t> reply;
    if (Exchange(*l.state, proto::CMD_STATE_QUERY, {}, reply) != LinkError::None) {
        return 0;
    }
    const auto state = proto::DecodeStateReply(reply);
    // A reply can carry a good status and still not decode, which Exchange() does not notice.
    if (!state) {
        return Failed(*l.state, LinkError::BadReply);
    }
    if (pState) {
        *pState = state->cpuMode ? GCM_STATE_RUN : GCM_STATE_STOP;
    }
    return 1;
}

int CCommunicater::TestBauteRate(std::uint8_t*, int nWaitMs, std::vector<std::uint8_t>* pReply,
                                 void*, EnumExecuteMode, EnumCommandLevel) {
    Locked l = Lock();
    if (!l.state) {
        return 0;
    }
    Timeouts t = TimeoutsFor(l.state->settings);
    // The caller's wait is kept within bounds: 0 becomes 10 ms and 60000 becomes 10 seconds.
    t.firstByteMs = std::clamp(nWaitMs, 10, 10000);
    t.attempts = 1; // the search tries the next format instead
    std::vector<std::uint8_t> reply;
    // Reset straight after the exchange. The lock is held all the while, so no other thread's
    // failure is logged at the lower level by mistake.
    l.state->quiet = true;
    const LinkError e = Exchange(*l.state, proto::CMD_SERIAL_PROBE, {}, reply, t);
    l.state->quiet = false;
    if (e != LinkError::None) {
        return 0;
    }
    const auto format = proto::DecodeProbeReply(reply);
    if (!format) {
        return Failed(*l.state, LinkError::BadReply);
    }
    if (pReply) {
        pReply->assign(1, *format);
    }
    return 1;
}

int CCommunicater::GetUSBCount() {
    // Uses neither the LinkState nor its lock, so it also works before Instance().
    return int(CSerialPortMap::ListUsb().size());
}

// CMD_OSCILLO_SET hands over the channels and CMD_OSCILLO_RUN starts or stops the sampling. On
// success wActualPeriod holds the period in effect, which can differ from the wPeriod asked for.
int CCommunicater::OscilloSetData(int nCmd, tagOscilloSetting* pSetting, EnumExecuteMode,
                                  EnumCommandLevel) {
    Locked l = Lock();
    if (!l.state || !pSetting) {
        return 0;
    }
    LinkState& s = *l.state;
    if (IsModbus(s)) {
        modbus::Backend& m = Modbus(s);
        if (nCmd == CMD_OSCILLO_SET) {
            if (pSetting->arrElems.empty() || pSetting->arrElems.size() > proto::kMaxChannels) {
                return Failed(s, LinkError::BadArgument, "channel count");
            }
            // The host keeps any period it is asked for; whether the link keeps up shows in
            // the round trip and the gaps.
            pSetting->wActualPeriod = std::max<std::uint16_t>(pSetting->wPeriod, 1);
            return ModbusResult(s, m.SetChannels(pSetting->arrElems));
        }
        if (nCmd == CMD_OSCILLO_RUN) {
            pSetting->wActualPeriod = std::max<std::uint16_t>(pSetting->wPeriod, 1);
            if (!pSetting->bRun) {
                m.StopRun();
                // Read after the stop, so that the figures cover the whole run.
                LogRunTiming(s);
                return 1;
            }
            return ModbusResult(s, m.StartRun(pSetting->wActualPeriod));
        }
        return Failed(s, LinkError::BadArgument, "command " + std::to_string(nCmd));
    }
    std::vector<std::uint8_t> request;
    if (nCmd == CMD_OSCILLO_SET) {
        proto::OscilloSetRequest r;
        r.period = pSetting->wPeriod;
        if (pSetting->arrElems.empty() || pSetting->arrElems.size() > proto::kMaxChannels) {
            return Failed(s, LinkError::BadArgument, "channel count");
        }
        // The channels are all checked and collected before anything is sent, so a bad name leaves
        // the PLC's present setting as it is.
        for (const tagOscilloElem& e : pSetting->arrElems) {
            proto::ChannelSpec c;
            c.objCode = e.wObjCode;
            c.dataType = std::uint32_t(e.eDataType);
            if (!ToAscii(e.strName.trimmed().toUpper(), proto::kMaxNameLength, c.name)) {
                return Failed(s, LinkError::BadArgument, "channel name");
            }
            r.channels.push_back(std::move(c));
        }
        request = proto::Encode(r);
    } else if (nCmd == CMD_OSCILLO_RUN) {
        request = proto::Encode(proto::OscilloRunRequest{pSetting->bRun != 0, pSetting->wPeriod});
    } else {
        return Failed(s, LinkError::BadArgument, "command " + std::to_string(nCmd));
    }
    std::vector<std::uint8_t> reply;
    if (Exchange(s, std::uint8_t(nCmd), request, reply) != LinkError::None) {
        return 0;
    }
    const auto granted = proto::DecodePeriodReply(reply);
    if (!granted) {
        return Failed(s, LinkError::BadReply);
    }
    pSetting->wActualPeriod = *granted;
    // The counters start again only once the PLC has accepted the start. A stop leaves them alone,
    // so LostSamples() can still be asked about the finished run.
    if (nCmd == CMD_OSCILLO_RUN && pSetting->bRun) {
        s.nextIndex = 0;
        s.lostSamples = 0;
    }
    return 1;
}

// Appends the new samples to pData->arrVals. arrTypes must already list the run's channels, since
// its size is checked against each reply. A result of 1 with nothing appended is normal. If a
// later poll fails the result is 0, yet the samples appended before it stay in pData and are not
// asked for again.
int CCommunicater::OscilloGetData(tagOscilloData* pData, void*, EnumExecuteMode, EnumCommandLevel) {
    Locked l = Lock();
    if (!l.state || !pData) {
        return 0;
    }
    LinkState& s = *l.state;
    if (IsModbus(s)) {
        return ModbusResult(s, Modbus(s).Poll(*pData));
    }
    // Opened ahead of Exchange() because PollBatch() needs sessionType: with no session it is -1,
    // and an Ethernet link would get the small batches of a serial line.
    if (EnsureOpen(s) != LinkError::None) {
        return 0;
    }
    const std::size_t channels = pData->arrTypes.size();
    // Limits how long one call keeps the lock when the PLC has a long backlog; the next call goes
    // on from nextIndex.
    constexpr int kMostPollsPerCall = 16;
    for (int poll = 0; poll < kMostPollsPerCall; ++poll) {
        std::vector<std::uint8_t> reply;
        const proto::PollRequest request{s.nextIndex,
                                         PollBatch(s, std::max<std::size_t>(1, channels))};
        if (Exchange(s, proto::CMD_SAMPLE_POLL, proto::Encode(request), reply) != LinkError::None) {
            return 0;
        }
        auto samples = proto::DecodePollReply(reply);
        if (!samples || samples->channels != channels) {
            return Failed(s, LinkError::BadReply, "channel count");
        }
        const std::size_t count = samples->indexes.size();
        if (samples->flags & proto::kPollLost) {
            // The PLC's buffer overran: the first sample it still has is later than asked for.
            const std::uint64_t lost = count > 0 && samples->indexes.front() > s.nextIndex
                                           ? samples->indexes.front() - s.nextIndex
                                           : 1;
            // Asked for 100 and given 140 onwards, the loss is 40; a reply that shows no gap
            // counts as 1. This has to be read before the sum below grows, or no loss would count
            // as the first.
            const bool first = s.lostSamples == 0;
            s.lostSamples += lost;
            // The first loss of a run is worth a warning; the run's total is logged at its end.
            const QString text = QStringLiteral("the PLC dropped %1 samples before index %2 on %3")
                                     .arg(lost)
                                     .arg(count > 0 ? samples->indexes.front() : s.nextIndex)
                                     .arg(QString::fromStdString(PortName(s)));
            if (first) {
                qCWarning(lcLink).noquote() << text;
            } else {
                qCDebug(lcLink).noquote() << text;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            tagOscilloVal val;
            val.dwIndex = samples->indexes[i];
            val.arrValues.resize(channels);
            for (std::size_t c = 0; c < channels; ++c) {
                // The words lie sample by sample: with 3 channels, channel 1 of sample 2 is word 2
                // * 3 + 1 = 7.
                std::uint32_t word = samples->words[i * channels + c];
                if (IsSigned16(pData->arrTypes[c])) {
                    // The casts drop the upper half and spread the sign over it: 0x0000FFFE
                    // becomes -2, stored as 0xFFFFFFFE.
                    word = std::uint32_t(std::int32_t(std::int16_t(std::uint16_t(word))));
                }
                val.arrValues[c] = word;
            }
            pData->arrVals.push_back(std::move(val));
        }
        if (count > 0) {
            s.nextIndex = samples->indexes.back() + 1;
        }
        // An empty reply ends the loop even with kPollMore set: nextIndex has not moved, so the
        // same request would only be repeated.
        if ((samples->flags & proto::kPollMore) == 0 || count == 0) {
            break;
        }
    }
    return 1;
}

// Writes the entries one at a time in the map's order and stops at the first failure, so those
// before it remain written. An empty map gives 0, like a null one.
int CCommunicater::OscilloWriteElem(CSoftAddrMap* pMap) {
    Locked l = Lock();
    if (!l.state || !pMap || pMap->GetCount() == 0) {
        return 0;
    }
    if (IsModbus(*l.state)) {
        for (const auto& [key, entry] : *pMap) {
            if (!ModbusResult(*l.state, Modbus(*l.state).Write(*entry))) {
                return 0;
            }
        }
        return 1;
    }
    for (const auto& [key, entry] : *pMap) {
        proto::ElemRequest r;
        // An empty value skips the check, since ToAscii() would refuse it, and r.value then keeps
        // its default.
        if (!ToElemRequest(*entry, r) ||
            (!entry->strValue.isEmpty() &&
             !ToAscii(entry->strValue, proto::kMaxValueLength, r.value))) {
            return Failed(*l.state, LinkError::BadArgument,
                          "element " + entry->strName.toStdString());
        }
        std::vector<std::uint8_t> reply;
        if (Exchange(*l.state, proto::CMD_ELEM_WRITE, proto::EncodeElemWrite(r), reply) !=
            LinkError::None) {
            return 0;
        }
    }
    return 1;
}

// strValue is changed only on success, so after a 0 it still holds what the caller had in it.
int CCommunicater::OscilloReadElem(const QString& strName, EnumGCMDataType eType,
                                   QString& strValue) {
    Locked l = Lock();
    if (!l.state) {
        return 0;
    }
    if (IsModbus(*l.state)) {
        std::string text;
        if (!ModbusResult(*l.state, Modbus(*l.state).ReadElem(strName.trimmed().toStdString(),
                                                              eType, text))) {
            return 0;
        }
        strValue = QString::fromStdString(text);
        return 1;
    }
    tagSoftAddr entry(strName.trimmed(), QString(), eType);
    entry.OctToDec();
    proto::ElemRequest r;
    if (!ToElemRequest(entry, r)) {
        return Failed(*l.state, LinkError::BadArgument, "element " + strName.toStdString());
    }
    std::vector<std::uint8_t> reply;
    if (Exchange(*l.state, proto::CMD_ELEM_READ, proto::EncodeElemRead(r), reply) !=
        LinkError::None) {
        return 0;
    }
    const auto value = proto::DecodeValueReply(reply);
    if (!value) {
        return Failed(*l.state, LinkError::BadReply);
    }
    strValue = QString::fromStdString(*value);
    return 1;
}

int CCommunicater::SetModbusCfg(const tagModbusInfo* pInfo) {
    Locked l = Lock();
    if (!l.state || !pInfo) {
        return 0;
    }
    l.state->modbusInfo = *pInfo;
    // Nothing is sent now; the next call of Modbus() configures the backend with the new values.
    l.state->modbusStale = true;
    return 1;
}

// Both results are optional, and they are written only when the probe succeeds.
int CCommunicater::ModbusProbe(double* pRoundTripMs, int* pException) {
    Locked l = Lock();
    if (!l.state) {
        return 0;
    }
    double ms = 0;
    int exception = 0;
    if (!ModbusResult(*l.state, Modbus(*l.state).Probe(ms, exception))) {
        return 0;
    }
    if (pRoundTripMs) {
        *pRoundTripMs = ms;
    }
    if (pException) {
        *pException = exception;
    }
    return 1;
}

bool CCommunicater::NextSampleDue(std::chrono::steady_clock::time_point& due) {
    Locked l = Lock();
    // Asks the backend directly and not through Modbus(), so that a mere question about the time
    // does not configure the link.
    return l.state && IsModbus(*l.state) && l.state->modbus.NextDue(due);
}

bool CCommunicater::HostTiming(kestrace::modbus::RunTiming& timing) {
    Locked l = Lock();
    // `timing` is left as it was when the answer is false.
    if (!l.state || !IsModbus(*l.state)) {
        return false;
    }
    timing = l.state->modbus.Timing();
    return true;
}

// Returns a copy, made while the lock is held. A later success does not clear the stored fault, so
// it is meaningful only straight after a call that failed.
LinkFault CCommunicater::LastFault() {
    Locked l = Lock();
    if (!l.state) {
        LinkFault f;
        f.error = LinkError::Closed;
        f.note = "link library not created";
        return f;
    }
    return l.state->lastFault;
}

std::uint64_t CCommunicater::LostSamples() {
    Locked l = Lock();
    if (l.state && IsModbus(*l.state)) {
        // Here the host does the timing, so the loss is its own count of missed ticks and not
        // samples dropped by a PLC.
        return l.state->modbus.Timing().lost;
    }
    return l.state ? l.state->lostSamples : 0;
}

std::string CCommunicater::LastError() {
    Locked l = Lock();
    // As with LastFault(), the text of an old failure outlives the successes that follow it.
    return l.state ? l.state->lastError : std::string("link library not created");
}
