// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFixture.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kestrace::link::LinkError;
using kestrace::link::LinkFault;
using kestrace::link::WaitStage;

// Provokes link failures with simulator options and checks that the recorded fault names the right
// cause. A test starts the simulator, points the library at it, sends a blocking request and, when
// that returns 0, reads LastFault for the error, wait stage, attempts and port. QueryState is the
// plain request used for this; it returns 1 on success. The simulator and m_info are shared within
// a test, so a change of either must be followed by a new configuration call before the next
// request.
int QueryState() {
    EnumGCMState state;
    return CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL);
}

// At 1200 baud a character takes 8.3 ms: the reply may pause 166 ms between bytes, its 8-byte
// header must come within 533 ms of the first byte and all 19 bytes within 716 ms.
struct StageCase {
    const char* name;
    std::vector<std::string> fault;
    bool answers;
    WaitStage stage;
    // The limits are compared with the wait of the failed try, not with the total over both tries.
    // Cases that answer leave them at zero, as they are not checked.
    int minWaitedMs;
    int maxWaitedMs;
};

TEST_F(LinkTest, EachReplyTimeOutFailsOnlyWhenItsLimitPasses) {
    // The 800 ms delay outlasts two tries of 300 ms. A byte every 80 ms keeps within the 166 ms
    // pause, but the eighth header byte comes about 560 ms after the first, past 533 ms. The range
    // 530 to 720 admits both the header limit and the whole-reply limit.
    const StageCase cases[] = {
        {"reply after 100 ms", {"--delay", "100"}, true, WaitStage::None, 0, 0},
        // A retry resends the same request: a reply to the first try counts until the second
        // try's time is up.
        {"no reply for 800 ms", {"--delay", "800"}, false, WaitStage::FirstByte, 300, 300},
        {"a pause of 60 ms halfway", {"--stall", "60"}, true, WaitStage::None, 0, 0},
        {"a pause of 400 ms halfway", {"--stall", "400"}, false, WaitStage::NextByte, 166, 166},
        {"a byte every 20 ms", {"--trickle", "20"}, true, WaitStage::None, 0, 0},
        {"a byte every 80 ms", {"--trickle", "80"}, false, WaitStage::WholeReply, 530, 720},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--serial", "COM5", "--baud", "1200"};
        args.insert(args.end(), c.fault.begin(), c.fault.end());
        // Closed before the simulator stops, because the open port belongs to the pseudo-terminal
        // of the previous case. The next case gets a new one under the same COM5 name.
        CCommunicater::CloseCPPSerialPort();
        m_sim.Stop();
        StartSerial(args);
        m_info.nComPort = 5;
        m_info.nBaudRate = 1200;
        CCommunicater::SetInterface(INTERFACE_SERIAL);
        CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
        ASSERT_EQ(QueryState(), c.answers ? 1 : 0) << CCommunicater::LastError();
        if (c.answers) {
            continue;
        }
        const LinkFault f = CCommunicater::LastFault();
        EXPECT_EQ(f.stage, c.stage) << CCommunicater::LastError();
        EXPECT_GE(f.waitedMs, c.minWaitedMs);
        EXPECT_LE(f.waitedMs, c.maxWaitedMs);
        EXPECT_EQ(f.attempts, 2);
        EXPECT_EQ(f.port, "COM5");
        // The port keeps the configured name while the device is the resolved path; rfind with
        // position 0 tests for a prefix.
        EXPECT_EQ(f.device.rfind("/dev/pts/", 0), 0u) << f.device;
    }
}

TEST_F(LinkTest, PeerFailuresKeepTheirCause) {
    StartTcp({"--silent"});
    EXPECT_EQ(QueryState(), 0);
    LinkFault f = CCommunicater::LastFault();
    EXPECT_EQ(f.error, LinkError::Timeout);
    EXPECT_EQ(f.stage, WaitStage::FirstByte);
    EXPECT_EQ(f.waitedMs, 300);
    EXPECT_EQ(f.attempts, 2);
    EXPECT_EQ(f.port, "127.0.0.1:" + std::to_string(m_sim.TcpPort()));

    // The PLC's refusal is its own status, not a transport failure.
    m_sim.Stop();
    // A new simulator may get another port, which StartTcp passes on to the library.
    StartTcp({"--refuse", "set"});
    tagOscilloSetting setting = Channels();
    EXPECT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              0);
    f = CCommunicater::LastFault();
    EXPECT_EQ(f.error, LinkError::Rejected);
    EXPECT_EQ(f.plcStatus, 3);
    // The previous fault had stage FirstByte, so this also shows that old details do not linger.
    EXPECT_EQ(f.stage, WaitStage::None);
    EXPECT_EQ(f.sysError, 0);

    m_sim.Stop();
    StartTcp({"--corrupt", "1"});
    EXPECT_EQ(QueryState(), 0);
    f = CCommunicater::LastFault();
    EXPECT_EQ(f.error, LinkError::BadReply);
    // A damaged reply is tried again, and the second one is bad too.
    EXPECT_EQ(f.attempts, 2);

    m_sim.Stop();
    m_info.nNetPort = 1; // nothing listens there
    // The address is still loopback from StartTcp; just the port changes, so the system refuses at
    // once instead of timing out.
    CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
    EXPECT_EQ(QueryState(), 0);
    f = CCommunicater::LastFault();
    EXPECT_EQ(f.error, LinkError::ConnectFailed);
    EXPECT_EQ(f.sysError, ECONNREFUSED);
    EXPECT_EQ(f.port, "127.0.0.1:1");
}

TEST_F(LinkTest, PortsThatCannotBeOpenedSayWhy) {
    CCommunicater::SetInterface(INTERFACE_SERIAL);
    m_info.nComPort = 9;
    EXPECT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 0);
    LinkFault f = CCommunicater::LastFault();
    EXPECT_EQ(f.error, LinkError::NoSuchPort);
    EXPECT_EQ(f.port, "COM9");

    // A device node the user may not open (the fault names the device behind the link). Root opens
    // anything, so the attempt runs in a child that gives up root first.
    StartSerial({"--serial", "COM4"});
    const std::string device = DeviceDir() + "/COM4";
    // The temporary folder is private to its owner. Without this the child could be refused by the
    // folder rather than by the device.
    ASSERT_EQ(::chmod(DeviceDir().c_str(), 0755), 0);
    // readlink adds no closing zero; the cleared array and the size less one provide it.
    char target[256] = {};
    ASSERT_GT(::readlink(device.c_str(), target, sizeof target - 1), 0);
    ASSERT_EQ(::chmod(target, 0), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends with _exit so that it does not run the fixture's cleanup and remove the
    // folder the parent still uses. Its assertions would not reach the parent either, hence the
    // pipe.
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        m_info.nComPort = 4;
        const int opened = CCommunicater::OpenCPPSerialPort(&m_info);
        const LinkFault denied = CCommunicater::LastFault();
        const std::string out = std::to_string(opened) + " " + std::to_string(denied.sysError) +
                                " " + denied.operation + " " + denied.port + " " + denied.device;
        const ssize_t written = ::write(pipeFds[1], out.data(), out.size());
        ::_exit(written == ssize_t(out.size()) ? 0 : 3);
    }
    ::close(pipeFds[1]);
    char buffer[512] = {};
    // The parent has closed its own write end, so a child that dies without writing gives end of
    // file here instead of a hang.
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 2 means root could not be given up, 3 that the report was not fully written.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer), "0 " + std::to_string(EACCES) + " open COM4 " + target);
}

} // namespace
