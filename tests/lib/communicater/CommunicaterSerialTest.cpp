// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFixture.h"
#include "lib/communicater/SerialPortMap.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Exercises the link library over pseudo-terminals and USB names that a simulator puts in a device
// directory. Tests start the simulator, choose the interface and fill m_info before they open the
// port, as the library finds the device by the number given there. They cover the match of line
// rates, sampling, a line that drops and returns, and how CSerialPortMap turns links into port
// names. Probe sends one test byte and empties the reply first, so what it holds afterwards comes
// from that call alone.
int Probe(int waitMs, std::vector<std::uint8_t>& reply) {
    std::uint8_t b = 0;
    reply.clear();
    return CCommunicater::TestBauteRate(&b, waitMs, &reply, nullptr, EXECUTE_MODE_WAIT,
                                        COMMAND_LEVEL_NORMAL);
}

TEST_F(LinkTest, SerialProbeAnswersOnlyAtThePlcsRateWithItsFormat) {
    StartSerial({"--serial", "COM7", "--baud", "9600", "--format", "8E1"});
    CCommunicater::SetInterface(INTERFACE_SERIAL);
    m_info.nComPort = 7;

    m_info.nBaudRate = 19200;
    // Opening succeeds at the wrong rate as well, since it exchanges nothing with the PLC; the
    // mismatch shows in the unanswered probe that follows.
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1) << CCommunicater::LastError();
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(Probe(150, reply), 0);

    // Opening again with the changed settings moves the link to the new rate; no close is needed
    // in between.
    m_info.nBaudRate = 9600;
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1);
    ASSERT_EQ(Probe(150, reply), 1) << CCommunicater::LastError();
    EXPECT_EQ(reply, std::vector<std::uint8_t>{0xA8}); // format valid, even parity, 8 data bits
}

TEST_F(LinkTest, SamplingAndWritesOverAPseudoTerminal) {
    StartSerial({"--serial", "COM1"});
    CCommunicater::SetInterface(INTERFACE_SERIAL);
    CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr); // defaults: COM1 at 19200 8N1
    tagOscilloSetting setting = Channels(80);
    // SET hands over the channels and RUN starts the sampling, in that order, before the first
    // poll.
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();
    ASSERT_EQ(CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                            COMMAND_LEVEL_NORMAL),
              1);
    tagOscilloData data = Buffer();
    // The polls add to one buffer, so the check after the loop also covers the seams between
    // replies.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(
            CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
            1)
            << CCommunicater::LastError();
    }
    ASSERT_GT(data.arrVals.size(), 5u);
    for (std::size_t i = 0; i < data.arrVals.size(); ++i) {
        // An index equal to its position means that no sample was lost, repeated or put out of
        // order from the very first one.
        ASSERT_EQ(data.arrVals[i].dwIndex, i);
    }

    CSoftAddrMap map;
    // The key can be any text here: the element written is the one named in the tagSoftAddr, as
    // the read of D100 shows. Sampling has not been stopped, so write and read share the line with
    // it.
    map.SetAt(QStringLiteral("k"),
              new tagSoftAddr(QStringLiteral("D100"), QStringLiteral("42"), GCM_INT));
    EXPECT_EQ(CCommunicater::OscilloWriteElem(&map), 1);
    QString value;
    EXPECT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("D100"), GCM_INT, value), 1);
    EXPECT_EQ(value, QStringLiteral("42"));
}

TEST_F(LinkTest, HungUpLineFailsTheCallAndTheNextCallReopensIt) {
    StartSerial({"--serial", "COM2"});
    CCommunicater::SetInterface(INTERFACE_SERIAL);
    m_info.nComPort = 2;
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1);
    EnumGCMState state;
    ASSERT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1);
    m_sim.Signal(SIGUSR2); // the device goes away and comes back under the same name
    // Time for the simulator to handle the signal and bring the device back before the next call.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // This call still holds the old line, so it fails. The one after it must succeed without an
    // explicit open, which shows that the library reopens the port by itself.
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              0);
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();
}

// A simulator that dies and starts again keeps its port name: no real port takes it meanwhile
// (a machine's ttyS0 would be COM1), and the next call after its return opens the new device.
TEST_F(LinkTest, APortNameStaysWithItsDeviceWhileItIsAway) {
    StartSerial({"--serial", "COM1"});
    CCommunicater::SetInterface(INTERFACE_SERIAL);
    m_info.nComPort = 1;
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1) << CCommunicater::LastError();
    EnumGCMState state;
    ASSERT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1);
    const QString link = QString::fromStdString(DeviceDir()) + QStringLiteral("/COM1");
    // SIGKILL cannot be caught, so the simulator has no chance to remove its link.
    m_sim.Signal(SIGKILL); // its link stays behind, pointing nowhere
    m_sim.Stop();
    // A link whose target is gone resolves to an empty path; the name is neither kept as a port
    // nor given to another device.
    EXPECT_TRUE(CSerialPortMap::Resolve(QStringLiteral("COM1")).isEmpty());
    for (const tagPortEntry& e : CSerialPortMap::List()) {
        EXPECT_NE(e.strName, QStringLiteral("COM1")) << e.strPath.toStdString();
    }
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              0);

    // The stale link is cleared away before the new simulator starts under the same name.
    QFile::remove(link);
    StartSerial({"--serial", "COM1"});
    // The name must lead to the new simulator's device, which may be another pseudo-terminal than
    // before.
    EXPECT_EQ(CSerialPortMap::Resolve(QStringLiteral("COM1")), QFileInfo(link).symLinkTarget());
    // Nothing was reopened by hand since the kill; the library finds the new device from the name
    // on this call.
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();
}

TEST_F(LinkTest, UsbDevicesAreCountedAndOpenedByIndex) {
    StartSerial({"--usb", "USB0", "--usb", "USB1", "--serial", "COM3"});
    EXPECT_EQ(CCommunicater::GetUSBCount(), 2);
    const auto serial = CSerialPortMap::ListSerial();
    // At least one and not exactly one, as the machine may have serial ports of its own; the
    // simulator's COM3 must still come first.
    ASSERT_GE(serial.size(), 1u);
    EXPECT_EQ(serial.front().strName, QStringLiteral("COM3"));
    EXPECT_TRUE(serial.front().strPath.startsWith(QStringLiteral("/dev/pts/")));
    // Lower case is meant: port names resolve whatever their case.
    EXPECT_EQ(CSerialPortMap::Resolve(QStringLiteral("usb1")),
              CSerialPortMap::ListUsb()[1].strPath);

    CCommunicater::SetInterface(INTERFACE_USB);
    m_info.nUSBIndex = 1;
    m_info.nBaudRate = 1200; // a USB device ignores the rate
    ASSERT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 1) << CCommunicater::LastError();
    EnumGCMState state;
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1);

    // Two devices are numbered 0 and 1, so index 5 names none. Opening must fail, and the message
    // must say which port was asked for.
    m_info.nUSBIndex = 5;
    EXPECT_EQ(CCommunicater::OpenCPPSerialPort(&m_info), 0);
    EXPECT_NE(CCommunicater::LastError().find("USB5"), std::string::npos);
}

// USB devices are numbered 0 to n - 1 whatever their links or kernel names say, so every
// listed USBk resolves (a fixed fault: a lone USB3 link was counted but listed as USB0, which
// resolved to nothing).
TEST_F(LinkTest, UsbDevicesAreNumberedDenselyFromZero) {
    const QString dir = QString::fromStdString(DeviceDir());
    // /dev/null serves as a target that exists on the machine without being a USB device; listing
    // and resolving just need the link to lead somewhere.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir + QStringLiteral("/USB3")));
    // Taken while a single link exists, so what the count holds beyond 1 belongs to the machine.
    // The later total of three links plus this number then holds on any machine.
    const int realUsb = CCommunicater::GetUSBCount() - 1; // ttyACM devices of this machine
    ASSERT_EQ(CSerialPortMap::ListUsb().front().strName, QStringLiteral("USB0"));
    EXPECT_EQ(CSerialPortMap::Resolve(QStringLiteral("USB0")), QStringLiteral("/dev/null"));

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/USB12")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/USB7")));
    const auto usb = CSerialPortMap::ListUsb();
    ASSERT_EQ(int(usb.size()), 3 + realUsb);
    // Walks the machine's own devices too: position k must be named USBk, and that name must
    // resolve to the path listed with it.
    for (int k = 0; k < int(usb.size()); ++k) {
        EXPECT_EQ(usb[std::size_t(k)].strName, QStringLiteral("USB%1").arg(k));
        EXPECT_EQ(CSerialPortMap::Resolve(usb[std::size_t(k)].strName),
                  usb[std::size_t(k)].strPath);
    }
    EXPECT_EQ(usb[1].strPath, QStringLiteral("/dev/zero")); // USB7 before USB12, by number
}

TEST_F(LinkTest, StaleLinksAndOtherFilesAreNotPorts) {
    const QString dir = QString::fromStdString(DeviceDir());
    // Three things that must not pass as ports: a link to nowhere, a link whose name fits no port,
    // and an ordinary file with a port's name.
    QFile::link(QStringLiteral("/nonexistent/pts/99"), dir + QStringLiteral("/COM9"));
    QFile::link(QStringLiteral("/dev/null"), dir + QStringLiteral("/notaport"));
    QFile plain(dir + QStringLiteral("/COM8"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    for (const tagPortEntry& e : CSerialPortMap::List()) {
        EXPECT_NE(e.strName, QStringLiteral("COM9"));
        EXPECT_NE(e.strName, QStringLiteral("COM8"));
        EXPECT_FALSE(e.strPath.isEmpty());
    }
    // The prefix is matched without regard to case and must be followed by digits alone; no digits
    // or a minus sign gives -1, which cannot be mistaken for a port number.
    EXPECT_EQ(CSerialPortMap::NumberOf(QStringLiteral("com12"), QStringLiteral("COM")), 12);
    EXPECT_EQ(CSerialPortMap::NumberOf(QStringLiteral("COM"), QStringLiteral("COM")), -1);
    EXPECT_EQ(CSerialPortMap::NumberOf(QStringLiteral("COM-1"), QStringLiteral("COM")), -1);
}

} // namespace
