// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A link library instance talking to a fresh simulator.

#include "common/PlcSimProcess.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/SoftAddrMap.h"

#include <QFile>

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>

// Gives a test its own device folder, library instance and simulator. SetUp names the folder in
// the environment before the instance is created; a test then calls StartTcp or StartSerial, and
// TearDown destroys the instance before stopping its peer. StartTcp also selects the interface and
// passes m_info, whereas after StartSerial the test does that itself.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_deviceDir.isValid());
        ::setenv("KESTRACE_DEVICE_DIR", m_deviceDir.path().toLocal8Bit().constData(), 1);
        CCommunicater::Instance();
    }
    void TearDown() override {
        CCommunicater::Destroy();
        m_sim.Stop();
    }

    // Starts the simulator and points the library at its TCP port.
    void StartTcp(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--tcp", "0"});
        // A failed assertion leaves just this helper, not the calling test.
        ASSERT_TRUE(m_sim.Start(args)) << m_sim.Error();
        m_info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
        // Port 0 lets the system choose, so the real number is known after Start.
        m_info.nNetPort = m_sim.TcpPort();
        CCommunicater::SetInterface(INTERFACE_ETHERNET);
        CCommunicater::SetCommunicatCPPCfg(&m_info, nullptr);
    }

    // Starts the simulator on a pseudo-terminal registered in the test's device folder.
    void StartSerial(std::vector<std::string> args) {
        args.insert(args.begin(), {"--device-dir", DeviceDir()});
        ASSERT_TRUE(m_sim.Start(args)) << m_sim.Error();
    }

    std::string DeviceDir() const { return m_deviceDir.path().toStdString(); }

    static tagOscilloSetting Channels(std::uint16_t period = 160) {
        tagOscilloSetting s;
        s.bRun = 1;
        s.wPeriod = period;
        s.wActualPeriod = period;
        for (const char* name : {"D0", "D1", "D2"}) {
            s.arrElems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
        }
        return s;
    }

    static tagOscilloData Buffer() {
        tagOscilloData d;
        // One type for each of the three channels that Channels sets up.
        d.arrTypes = {GCM_INT, GCM_INT, GCM_INT};
        return d;
    }

    // Declared before m_sim, so it is destroyed after it.
    QTemporaryDir m_deviceDir;
    PlcSimProcess m_sim;
    tagSerialInfo m_info;
};
