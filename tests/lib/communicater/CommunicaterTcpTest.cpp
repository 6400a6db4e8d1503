// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFixture.h"
#include "lib/support/SoftAddrMap.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Tests the link library over TCP against a simulated PLC whose options make it slow, silent,
// damaging or refusing. Most tests start the simulator, then call the library's static functions,
// which open the link on first use and reopen it after a loss. Sampling goes through SET, RUN and
// repeated polls into one buffer, whose indexes ExpectConsecutive checks. WriteElem and ReadElem
// carry single values as text; WriteElem calls OctToDec before it sends, because X addresses are
// written in octal.
int WriteElem(const char* name, const char* value, EnumGCMDataType type) {
    CSoftAddrMap map;
    const QString n = QString::fromLatin1(name);
    map.SetAt(CSoftAddrMap::MakeKey(type, n), new tagSoftAddr(n, QString::fromLatin1(value), type));
    map.OctToDec();
    return CCommunicater::OscilloWriteElem(&map);
}

// A failed read is recorded with the element's name but does not end the test; the caller still
// gets a string to compare.
QString ReadElem(const char* name, EnumGCMDataType type) {
    QString value;
    EXPECT_EQ(CCommunicater::OscilloReadElem(QString::fromLatin1(name), type, value), 1) << name;
    return value;
}

// Sample i must carry index first + i and a value for each of the three channels. An empty buffer
// passes, so callers also check that samples arrived.
void ExpectConsecutive(const tagOscilloData& data, std::uint32_t first) {
    for (std::size_t i = 0; i < data.arrVals.size(); ++i) {
        ASSERT_EQ(data.arrVals[i].dwIndex, first + i) << "sample " << i;
        ASSERT_EQ(data.arrVals[i].arrValues.size(), 3u);
    }
}

TEST_F(LinkTest, WithoutSettingsTheDefaultLinkIsTriedAndNothingWorksBeforeInstance) {
    // No settings given: the library tries its default, COM1, where no PLC answers here.
    tagOscilloData data = Buffer();
    EXPECT_EQ(
        CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL), 0);
    EXPECT_FALSE(CCommunicater::LastError().empty());
    // With the instance gone, a call must return 0 and not work on what was destroyed.
    CCommunicater::Destroy();
    EnumGCMState state;
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              0);
}

TEST_F(LinkTest, StateQueryAndProbeOverTcp) {
    StartTcp();
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1) << CCommunicater::LastError();
    // Starts from another value than the one expected, so GCM_STATE_RUN can come from the call
    // alone.
    EnumGCMState state = GCM_STATE_UNKNOWN;
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1);
    EXPECT_EQ(state, GCM_STATE_RUN);
    std::uint8_t b = 0;
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(CCommunicater::TestBauteRate(&b, 150, &reply, nullptr, EXECUTE_MODE_WAIT,
                                           COMMAND_LEVEL_NORMAL),
              1);
    EXPECT_EQ(reply, std::vector<std::uint8_t>{0}); // no serial format over TCP
}

TEST_F(LinkTest, RunPollStopWithoutOpenGrantsPeriodAndKeepsIndexesConsecutive) {
    // The simulator grants 164 where 160 is asked for, so a library that merely echoed the request
    // would be found out.
    StartTcp({"--grant-period", "164"});
    tagOscilloSetting setting = Channels(160);
    // A channel on a plain register that the test can write, so that a known value appears among
    // the samples.
    setting.arrElems[1].strName = QStringLiteral("D5");
    // No OpenCPPSerialPort: the first call opens the link from the settings.
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();
    EXPECT_EQ(setting.wActualPeriod, 164);
    // Puts the asked period back, so that the check after RUN sees a newly granted value and not
    // the one left by SET.
    setting.wActualPeriod = setting.wPeriod;
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
    EXPECT_EQ(setting.wActualPeriod, 164);

    // The first call opened the link; a write now shares it.
    ASSERT_EQ(WriteElem("D5", "-300", GCM_INT), 1);
    tagOscilloData data = Buffer();
    // Eight polls 60 ms apart give about half a second of sampling across many replies.
    for (int poll = 0; poll < 8; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_EQ(
            CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
            1)
            << CCommunicater::LastError();
    }
    ASSERT_GT(data.arrVals.size(), 10u);
    ExpectConsecutive(data, 0);
    // INT samples arrive sign-extended.
    EXPECT_EQ(data.arrVals.back().arrValues[1], std::uint32_t(-300));
    // -300 must arrive as 0xFFFFFED4; without sign extension it would be 0x0000FED4, or 65236,
    // which the range check on each word would catch.
    for (const tagOscilloVal& v : data.arrVals) {
        for (std::uint32_t word : v.arrValues) {
            ASSERT_GE(std::int32_t(word), -32768);
            ASSERT_LE(std::int32_t(word), 32767);
        }
    }

    // The same RUN command stops the sampling when bRun is 0.
    setting.bRun = 0;
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
    EXPECT_EQ(
        CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
        0); // a stopped oscilloscope has nothing to poll
}

TEST_F(LinkTest, SlowPollsLoseNoSample) {
    StartTcp({"--speed", "40"}); // 40 simulated seconds a second: 8000 samples a second at 5 ms
    tagOscilloSetting setting = Channels(40);
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
    tagOscilloData data = Buffer();
    for (int poll = 0; poll < 3; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The buffer grows from poll to poll, so the size before the call is needed to tell how
        // much this one brought. At 8000 samples a second, 400 ms make about 3200; the limit of
        // 2000 leaves room for a slow machine.
        const std::size_t before = data.arrVals.size();
        ASSERT_EQ(
            CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
            1);
        // Several replies' worth arrived in one call.
        EXPECT_GT(data.arrVals.size() - before, 2000u);
    }
    // The run of indexes from 0 must hold across all three polls, which is what shows that nothing
    // was dropped while the host slept.
    ExpectConsecutive(data, 0);
}

TEST_F(LinkTest, ElementWritesReadBack) {
    StartTcp();
    // One row for each kind of element and type: 123456 and 70000 need more than 16 bits, and
    // D400.3 is a single bit of a register.
    const struct {
        const char* name;
        const char* value;
        EnumGCMDataType type;
        const char* readBack;
    } cases[] = {
        {"D100", "-7", GCM_INT, "-7"},
        {"D200", "123456", GCM_DINT, "123456"},
        {"D300", "2.500000", GCM_REAL, "2.500000"},
        {"M5", "ON", GCM_BOOL, "ON"},
        {"X17", "ON", GCM_BOOL, "ON"},
        {"T5", "OFF", GCM_BOOL, "OFF"},
        {"C205", "70000", GCM_DINT, "70000"},
        {"D400.3", "ON", GCM_BOOL, "ON"},
    };
    for (const auto& c : cases) {
        // A failed write ends the test, as reading back would then say nothing about the write.
        ASSERT_EQ(WriteElem(c.name, c.value, c.type), 1)
            << c.name << ": " << CCommunicater::LastError();
        EXPECT_EQ(ReadElem(c.name, c.type), QString::fromLatin1(c.readBack)) << c.name;
    }
    // Setting bit 3 of D400 makes the whole register 8, so bit and word views must agree.
    EXPECT_EQ(ReadElem("D400", GCM_INT), QStringLiteral("8"));
    EXPECT_EQ(ReadElem("X16", GCM_BOOL), QStringLiteral("OFF")); // X17 is octal 15, not 17 or 16
    EXPECT_EQ(WriteElem("D9000", "1", GCM_INT), 0);              // no such address
    EXPECT_EQ(WriteElem("D100", "70000", GCM_INT), 0);           // does not fit
    EXPECT_EQ(WriteElem("X8", "ON", GCM_BOOL), 0);               // not octal
}

TEST_F(LinkTest, WritesChangeTheMotion) {
    StartTcp();
    // D11 picks the figure and D12 its radius, so the distance from the origin below must follow
    // what was written.
    ASSERT_EQ(WriteElem("D11", "1", GCM_INT), 1); // circle
    ASSERT_EQ(WriteElem("D12", "5000", GCM_INT), 1);
    for (int i = 0; i < 5; ++i) {
        const double x = ReadElem("D0", GCM_INT).toDouble();
        const double y = ReadElem("D1", GCM_INT).toDouble();
        // X and Y are read one after the other while the axes move (about 4 units a
        // millisecond on this circle): the tolerance covers a loaded machine's gap between
        // the two reads, and the flower's radius varies by thousands.
        EXPECT_NEAR(std::hypot(x, y), 5000.0, 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

TEST_F(LinkTest, SilentPeerFailsWithinTheTimeOut) {
    StartTcp({"--silent"});
    EnumGCMState state;
    const auto start = Clock::now();
    // No open beforehand: connecting succeeds and the wait for a reply is what fails. Two tries of
    // 300 ms make 600 ms, well inside the 1500 ms limit.
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              0);
    const auto elapsed = Clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500)); // two tries of 300 ms
    EXPECT_NE(CCommunicater::LastError().find("in time"), std::string::npos);

    // The same peer answering again: the link works without reopening.
    m_sim.Signal(SIGUSR1);
    // Gives the simulator time to act on the signal before the next query goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1);
}

TEST_F(LinkTest, HighDelayModeWaitsLonger) {
    // A reply after 700 ms is later than a normal try waits, so the first query fails though the
    // peer is alive.
    StartTcp({"--delay", "700"});
    EnumGCMState state;
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              0);
    // The longer timeout is handed to the library with the settings; the same query against the
    // same delay then succeeds.
    m_info.nTimeout = 2;
    CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();
}

TEST_F(LinkTest, ClosedConnectionFailsTheCallAndTheNextCallReconnects) {
    StartTcp({"--close-after", "2"});
    EnumGCMState state;
    auto query = [&] {
        return CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL);
    };
    // The simulator closes after two answers: two queries succeed, the third meets the closed
    // connection and fails, and the fourth connects anew. The loss is thus reported once and not
    // hidden by a silent retry.
    EXPECT_EQ(query(), 1);
    EXPECT_EQ(query(), 1);
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(query(), 1) << CCommunicater::LastError();
}

TEST_F(LinkTest, DamagedRepliesAreRetriedAndRefusalsFail) {
    StartTcp({"--corrupt", "2", "--refuse", "set,write"});
    EnumGCMState state;
    // Damaged replies must not reach the caller: four queries in a row return 1, since the library
    // asks again.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(
            CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL), 1)
            << i;
    }
    tagOscilloSetting setting = Channels();
    // A refusal is an answer, not damage, so it comes back as a failure for the setting and for
    // the write.
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    EXPECT_EQ(WriteElem("D100", "1", GCM_INT), 0);
}

TEST_F(LinkTest, UnknownChannelIsRefused) {
    StartTcp();
    tagOscilloSetting setting = Channels();
    // The three attempts change one setting in place: an unknown name, then a known axis with a
    // code outside the drive objects, then a valid code with a DINT type. The last must be
    // accepted, so earlier refusals leave nothing behind that blocks it.
    setting.arrElems[1].strName = QStringLiteral("Q7");
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    setting.arrElems[1].strName = QStringLiteral("AXIS3");
    setting.arrElems[1].wObjCode = 12; // codes 9 to 15 are no drive object
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    setting.arrElems[1].wObjCode = 17;
    setting.arrElems[1].eDataType = GCM_DINT;
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
}

TEST_F(LinkTest, DeadPortFailsFast) {
    m_info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    // A closed port on the local machine turns the connection down at once, so the open must fail
    // with a connection error and not sit through a long wait.
    m_info.nNetPort = 1; // nothing listens there
    CCommunicater::SetInterface(INTERFACE_ETHERNET);
    const auto start = Clock::now();
    EXPECT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_NE(CCommunicater::LastError().find("connection"), std::string::npos);
}

} // namespace
