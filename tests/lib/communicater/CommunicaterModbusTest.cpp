// SPDX-License-Identifier: GPL-3.0-or-later
// The Modbus link against the simulator's Modbus server and against an independent one
// (pymodbus), through the link library's interface and the run engine.

#include "LinkFixture.h"
#include "acquisition/RunEngine.h"
#include "common/ModbusPeerProcess.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the Modbus side of the link library end to end over TCP and over a serial pseudo-terminal,
// and checks samples, tick indexes, fault records and written values. Each case starts a server
// first, since the port it reports goes into the link settings. The library is reached through
// static calls, so the interface, address and unit set last apply to whatever follows; cases that
// change server or unit close the link in between. Recordings go through the run engine from begin
// to end, and the engine stays with the caller so its timing and fault can be examined afterwards.
class ModbusLinkTest : public LinkTest {
protected:
    // The link library on Modbus TCP at 127.0.0.1:port.
    void UseTcp(int port, bool lowWordFirst = false, int unit = 1) {
        // The address is stored in network byte order, hence htonl on the loopback constant.
        m_info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
        m_info.nNetPort = port;
        tagModbusInfo modbus;
        modbus.bLowWordFirst = lowWordFirst ? 1 : 0;
        modbus.nUnit = unit;
        CCommunicater::SetInterface(INTERFACE_MODBUS);
        CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
        CCommunicater::SetModbusCfg(&modbus);
    }
    void StartSimTcp(std::vector<std::string> args = {}) {
        // The defaults go in front, so a test's own options follow them on the command line. Port
        // 0 lets the system pick a free one, which is why the link is set up from ModbusTcpPort()
        // after the start. A failed ASSERT returns before UseTcp, but only from this helper: the
        // calling test goes on.
        args.insert(args.begin(), {"--modbus-tcp", "0", "--set", "D11=1", "--speed", "4"});
        ASSERT_TRUE(m_sim.Start(args)) << m_sim.Error();
        UseTcp(m_sim.ModbusTcpPort());
    }

    // One data type serves all the channels. DINT and REAL take two registers each, so callers
    // name every second register, such as HR0, HR2, HR4; with INT one register is enough.
    static tagOscilloSetting Elements(std::vector<const char*> names, EnumGCMDataType type) {
        tagOscilloSetting s;
        for (const char* name : names) {
            s.arrElems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, type, 0});
        }
        return s;
    }

    // Records for `seconds` through the run engine as the window's worker does.
    std::vector<tagTrackItem> Record(tagOscilloSetting setting, std::uint32_t periodMs,
                                     double seconds, CRunEngine& engine) {
        std::vector<tagTrackItem> items;
        // ASSERT macros need a function returning void, so failures here are added by hand and
        // what was collected so far is returned. A run that did not begin is not ended.
        if (!engine.Begin(setting, periodMs, false)) {
            ADD_FAILURE() << kestrace::link::DescribeFault(engine.Fault().fault);
            return items;
        }
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            // A fresh buffer each round, so no sample is decoded twice. The types must be filled
            // in before the poll, because Decode gets nothing but this buffer.
            tagOscilloData data;
            data.arrTypes = engine.Types();
            const bool ok = engine.Poll(data);
            // Decoded before the result is looked at: samples that arrived ahead of a failure in
            // the same poll are still kept.
            CRunEngine::Decode(data, [&](const tagTrackItem& item) { items.push_back(item); });
            if (!ok) {
                ADD_FAILURE() << CCommunicater::LastError();
                break;
            }
            engine.Pace();
        }
        // Reached after a failed poll too, since the loop is left by break and not by return.
        engine.End(setting);
        return items;
    }

    // Checks the distance from the origin in X and Y, so neither the start angle nor the speed
    // matters; Z is not checked. Indexes must rise strictly but may skip, as a lost tick leaves a
    // hole. At least 11 samples are required, or an almost empty recording would pass.
    static void ExpectCircle(const std::vector<tagTrackItem>& items, double radius, double tol) {
        ASSERT_GT(items.size(), 10u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double r = std::hypot(items[i].dX, items[i].dY);
            ASSERT_NEAR(r, radius, tol) << "sample " << i;
            if (i > 0) {
                ASSERT_GT(items[i].dwIndex, items[i - 1].dwIndex);
            }
        }
    }
};

TEST_F(ModbusLinkTest, ACircleIsRecordedOverTcpWithTheTicksAsIndexes) {
    StartSimTcp();
    CRunEngine engine;
    const auto items = Record(Elements({"HR0", "HR2", "HR4"}, GCM_DINT), 5, 1.0, engine);
    // Whole-number coordinates, each off by less than one, move the radius by less than 1.42,
    // within the tolerance of 2.
    ExpectCircle(items, 8000, 2);
    ASSERT_NE(engine.HostTiming(), nullptr);
    const kestrace::modbus::RunTiming t = *engine.HostTiming();
    // Every tick of the second is either a sample or counted as lost.
    EXPECT_EQ(t.samples, items.size());
    // Indexes count ticks from 0: with 190 samples and 10 lost, the last index is 199.
    EXPECT_EQ(items.back().dwIndex + 1, t.samples + t.lost);
    // A 5 ms period asks for 200 samples a second; three quarters of that leaves room for a loaded
    // machine.
    EXPECT_GT(t.Rate(), 150.0);
    EXPECT_FALSE(engine.PeriodTooShort());
}

TEST_F(ModbusLinkTest, ACircleIsRecordedOverRtuOnAPseudoTerminal) {
    StartSerial({"--modbus-rtu", "COM5", "--baud", "115200", "--set", "D11=1", "--speed", "4"});
    // Port number and baud rate must agree with the COM5 and 115200 given to the simulator above.
    m_info.nComPort = 5;
    m_info.nBaudRate = 115200;
    tagModbusInfo modbus;
    modbus.bRtu = 1;
    CCommunicater::SetInterface(INTERFACE_MODBUS);
    CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
    CCommunicater::SetModbusCfg(&modbus);
    CRunEngine engine;
    const auto items = Record(Elements({"HR10", "HR12", "HR14"}, GCM_REAL), 20, 1.0, engine);
    ExpectCircle(items, 8000, 0.5);
}

TEST_F(ModbusLinkTest, DintAndRealInBothWordOrdersFromAnIndependentServer) {
    for (const bool lowFirst : {false, true}) {
        SCOPED_TRACE(lowFirst ? "low word first" : "high word first");
        ModbusPeerProcess peer;
        ASSERT_TRUE(peer.Start({"--word-order", lowFirst ? "low-first" : "high-first"}))
            << peer.Error();
        UseTcp(peer.Port(), lowFirst);
        QString value;
        ASSERT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("HR20"), GCM_DINT, value), 1)
            << CCommunicater::LastError();
        // In registers this is 0xFFFE and 0x1DC0, so it tests the sign as well as the word order.
        EXPECT_EQ(value, QStringLiteral("-123456"));
        ASSERT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("HR22"), GCM_REAL, value), 1);
        EXPECT_EQ(value, QStringLiteral("3.25"));
        // An INT fills a single register, so it must read the same under either word order.
        ASSERT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("HR24"), GCM_INT, value), 1);
        EXPECT_EQ(value, QStringLiteral("-1234"));

        CRunEngine engine;
        ExpectCircle(Record(Elements({"HR0", "HR2", "HR4"}, GCM_DINT), 10, 0.5, engine), 5000, 1);
        ExpectCircle(Record(Elements({"HR10", "HR12", "HR14"}, GCM_REAL), 10, 0.5, engine), 5000,
                     0.01);

        // The other word order reads another number: the setting matters.
        UseTcp(peer.Port(), !lowFirst);
        ASSERT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("HR20"), GCM_DINT, value), 1);
        // With the words swapped, 0xFFFE1DC0 becomes 0x1DC0FFFE, which is 499187710.
        EXPECT_NE(value, QStringLiteral("-123456"));
        CCommunicater::CloseCPPSerialPort();
    }
}

TEST_F(ModbusLinkTest, ExceptionsBecomeFaultRecordsByName) {
    struct Case {
        int code;
        const char* name;
    };
    // Each code needs a simulator of its own, as the exception is chosen on its command line. The
    // loop therefore stops it and closes the link before the next start.
    for (const Case c : {Case{1, "ILLEGAL FUNCTION"}, Case{2, "ILLEGAL DATA ADDRESS"},
                         Case{6, "SERVER DEVICE BUSY"}}) {
        StartSimTcp({"--modbus-exception", std::to_string(c.code)});
        tagOscilloSetting setting = Elements({"HR0", "HR2", "HR4"}, GCM_DINT);
        EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                                COMMAND_LEVEL_NORMAL),
                  0);
        const kestrace::link::LinkFault fault = CCommunicater::LastFault();
        EXPECT_EQ(fault.error, kestrace::link::LinkError::Rejected);
        EXPECT_EQ(fault.modbusException, c.code);
        const std::string text = CCommunicater::LastError();
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        // The message must also say which device refused, by address and port.
        EXPECT_NE(text.find("127.0.0.1:" + std::to_string(m_sim.ModbusTcpPort())),
                  std::string::npos)
            << text;
        m_sim.Stop();
        CCommunicater::CloseCPPSerialPort();
    }
    // A register the device lacks is said when the channels are set, not in the first poll.
    StartSimTcp();
    tagOscilloSetting setting = Elements({"HR0", "HR2", "HR300"}, GCM_INT);
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    EXPECT_EQ(CCommunicater::LastFault().modbusException, 2);
}

// A read the device refuses names the channel as it was named, its type and the registers it
// takes, whether it had a read of its own or shared one with others; an element read too.
TEST_F(ModbusLinkTest, ARefusedReadNamesTheChannelAndItsRegisters) {
    StartSimTcp(); // 200 holding and 16 input registers
    struct Case {
        std::vector<const char*> names;
        const char* element;
        const char* registers;
    };
    // The refused channels begin on the last register the device has. As a DINT, HR199 also needs
    // HR200, one past the 200 that exist, and IR15 needs IR16 in the same way. In the second case
    // the refused channel stands in the middle, so naming simply the first or last channel of a
    // shared read would fail.
    const Case cases[] = {
        {{"HR0", "HR2", "HR199"}, "HR199", "HR199..HR200"},     // a read of its own
        {{"HR150", "HR199", "HR160"}, "HR199", "HR199..HR200"}, // one read for the three
        {{"IR0", "IR2", "IR15"}, "IR15", "IR15..IR16"},
    };
    for (const Case& c : cases) {
        tagOscilloSetting setting = Elements(c.names, GCM_DINT);
        EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                                COMMAND_LEVEL_NORMAL),
                  0);
        const kestrace::link::LinkFault fault = CCommunicater::LastFault();
        EXPECT_EQ(fault.modbusException, 2) << c.element;
        EXPECT_EQ(fault.element, c.element);
        EXPECT_EQ(fault.elementType, "DINT");
        EXPECT_EQ(fault.registers, c.registers);
        const std::string text = CCommunicater::LastError();
        EXPECT_NE(text.find(std::string("ILLEGAL DATA ADDRESS for ") + c.element + " as DINT (" +
                            c.registers + ")"),
                  std::string::npos)
            << text;
    }
    QString value;
    // A REAL is two registers wide as well, so the single read runs over the same end.
    EXPECT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("HR199"), GCM_REAL, value), 0);
    EXPECT_EQ(CCommunicater::LastFault().registers, "HR199..HR200");
    EXPECT_EQ(CCommunicater::LastFault().elementType, "REAL");
}

// A unit id the device is not: a TCP gateway, or any device on a serial line, stays silent for
// it. The fault names the unit as the likely cause; the right unit is answered.
TEST_F(ModbusLinkTest, AUnitThatNeverAnswersIsNamedAsTheLikelyCause) {
    StartSimTcp({"--modbus-own-unit"});
    tagOscilloSetting setting = Elements({"HR0", "HR2", "HR4"}, GCM_DINT);
    // The wrong unit comes first and the right one second, against the same running simulator: the
    // unit id is all that differs between the timeout and the success.
    for (const int unit : {7, 1}) {
        CCommunicater::CloseCPPSerialPort();
        UseTcp(m_sim.ModbusTcpPort(), false, unit);
        const int set = CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                                      COMMAND_LEVEL_NORMAL);
        if (unit == 1) {
            EXPECT_EQ(set, 1) << CCommunicater::LastError();
            break;
        }
        EXPECT_EQ(set, 0);
        EXPECT_EQ(CCommunicater::LastFault().error, kestrace::link::LinkError::Timeout);
        EXPECT_EQ(CCommunicater::LastFault().silentUnit, 7);
        EXPECT_NE(CCommunicater::LastError().find("unit 7 never answered"), std::string::npos)
            << CCommunicater::LastError();
    }
    CCommunicater::CloseCPPSerialPort();
    m_sim.Stop();

    StartSerial({"--modbus-rtu", "COM5", "--baud", "115200"});
    m_info.nComPort = 5;
    m_info.nBaudRate = 115200;
    tagModbusInfo modbus;
    modbus.bRtu = 1;
    // The serial simulator is started without a unit option; silence is expected for unit 9 here
    // just as for unit 7 over TCP.
    modbus.nUnit = 9;
    CCommunicater::SetInterface(INTERFACE_MODBUS);
    CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
    CCommunicater::SetModbusCfg(&modbus);
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    EXPECT_EQ(CCommunicater::LastFault().silentUnit, 9) << CCommunicater::LastError();
}

TEST_F(ModbusLinkTest, APeerThatStopsAnsweringEndsThePollWithinTheTimeout) {
    StartSimTcp();
    CRunEngine engine;
    tagOscilloSetting setting = Elements({"HR0", "HR2", "HR4"}, GCM_DINT);
    ASSERT_TRUE(engine.Begin(setting, 10, false));
    tagOscilloData data;
    data.arrTypes = engine.Types();
    // One good poll has to come before the silence: it is what separates a device that stopped
    // from a unit that never answered, and silentUnit is checked for that below.
    ASSERT_TRUE(engine.Poll(data));
    m_sim.Signal(SIGUSR1); // silent from now on
    // A signal is handled asynchronously, so the simulator gets a moment to fall silent before the
    // clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto t0 = Clock::now();
    bool failed = false;
    // Polls may still succeed at first, so the loop waits for the first failure; the 5 seconds
    // only keep a broken timeout from hanging the test.
    while (!failed && Clock::now() - t0 < std::chrono::seconds(5)) {
        failed = !engine.Poll(data);
        engine.Pace();
    }
    const double waited = std::chrono::duration<double>(Clock::now() - t0).count();
    ASSERT_TRUE(failed);
    // One timeout of 1000 ms plus a second of slack.
    EXPECT_LT(waited, 2.0);
    EXPECT_EQ(engine.Fault().eStep, CRunEngine::EnumRunStep::Poll);
    EXPECT_EQ(engine.Fault().fault.error, kestrace::link::LinkError::Timeout);
    EXPECT_EQ(engine.Fault().fault.silentUnit, -1); // it had answered: not a wrong unit id
    EXPECT_NE(CCommunicater::LastError().find("no reply within 1000 ms"), std::string::npos)
        << CCommunicater::LastError();
    EXPECT_FALSE(data.arrVals.empty()); // what came before stays
    engine.End(setting);
}

TEST_F(ModbusLinkTest, APeriodShorterThanTheRoundTripIsSaidAndItsGapsCounted) {
    // Each reply is held back 12 ms while a sample is due every 4 ms, so the link cannot keep up.
    StartSimTcp({"--delay", "12"});
    CRunEngine engine;
    const auto items = Record(Elements({"HR0", "HR2", "HR4"}, GCM_DINT), 4, 0.6, engine);
    ASSERT_NE(engine.HostTiming(), nullptr);
    EXPECT_TRUE(engine.PeriodTooShort());
    EXPECT_GT(engine.HostTiming()->roundTripMs, 10.0);
    ASSERT_GT(items.size(), 5u);
    std::uint64_t gaps = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Indexes 3 and 7 in a row mean ticks 4, 5 and 6 were missed: 7 - 3 - 1 = 3. A repeated
        // index would wrap around to a huge count and fail the comparison with LostSamples().
        gaps += items[i].dwIndex - items[i - 1].dwIndex - 1;
    }
    EXPECT_GT(gaps, items.size()); // about three ticks missed for each one read
    // Ticks before the first sample are lost as well: a first index of 2 adds ticks 0 and 1.
    EXPECT_EQ(gaps + items.front().dwIndex, CCommunicater::LostSamples());
}

TEST_F(ModbusLinkTest, ElementWritesAreReadBackByMbpoll) {
    StartSimTcp();
    // Writes one element per call, through a map holding a single entry keyed by type and name.
    const auto write = [](const char* name, const char* value, EnumGCMDataType type) {
        CSoftAddrMap map;
        map.SetAt(CSoftAddrMap::MakeKey(type, QString::fromLatin1(name)),
                  new tagSoftAddr(QString::fromLatin1(name), QString::fromLatin1(value), type));
        return CCommunicater::OscilloWriteElem(&map);
    };
    ASSERT_EQ(write("HR150", "-1234", GCM_INT), 1) << CCommunicater::LastError();
    ASSERT_EQ(write("HR152", "70000", GCM_DINT), 1) << CCommunicater::LastError();
    ASSERT_EQ(write("HR154.3", "ON", GCM_BOOL), 1) << CCommunicater::LastError();
    ASSERT_EQ(write("CO7", "1", GCM_BOOL), 1) << CCommunicater::LastError();
    // Input registers are read-only in Modbus. BadArgument, unlike Rejected, shows that the
    // refusal is not an exception reply from the device.
    EXPECT_EQ(write("IR0", "1", GCM_INT), 0);
    EXPECT_EQ(CCommunicater::LastFault().error, kestrace::link::LinkError::BadArgument);
    // 40000 is above 32767, the largest INT. The register must keep the -1234 written earlier,
    // which the mbpoll output below confirms.
    EXPECT_EQ(write("HR150", "40000", GCM_INT), 0);

    const std::string port = std::to_string(m_sim.ModbusTcpPort());
    int status = 0;
    // A separate client reads the registers, so an error made alike in the link's writing and
    // reading cannot hide. The option -0 makes references count from zero, so 150 is HR150; -1
    // polls once and exits; -t 4 selects holding registers, and five of them cover HR150 to HR154.
    const std::string regs = RunProgram({"mbpoll", "-m", "tcp", "-p", port, "-a", "1", "-0", "-1",
                                         "-t", "4", "-r", "150", "-c", "5", "127.0.0.1"},
                                        status);
    ASSERT_EQ(status, 0) << regs;
    // -1234 as an unsigned 16-bit word is 65536 - 1234 = 64302.
    EXPECT_NE(regs.find("[150]: \t64302 (-1234)"), std::string::npos) << regs;
    EXPECT_NE(regs.find("[152]: \t1"), std::string::npos) << regs;    // 70000 >> 16
    EXPECT_NE(regs.find("[153]: \t4464"), std::string::npos) << regs; // 70000 & 0xFFFF
    EXPECT_NE(regs.find("[154]: \t8"), std::string::npos) << regs;    // bit 3
    // The same client with -t 0, which selects coils, for the CO7 write.
    const std::string coil = RunProgram({"mbpoll", "-m", "tcp", "-p", port, "-a", "1", "-0", "-1",
                                         "-t", "0", "-r", "7", "127.0.0.1"},
                                        status);
    EXPECT_NE(coil.find("[7]: \t1"), std::string::npos) << coil;
}

} // namespace
