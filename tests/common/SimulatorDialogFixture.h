// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started main dialog linked over TCP to a fresh simulator, with scripted prompts.

#include "common/DialogAccess.h"
#include "common/DialogFixture.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "ui/main/KestraceDlg.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class SimulatorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiLanguage(LANGID_ENGLISH);
        CCommunicater::Instance();
    }
    void TearDown() override {
        dlg.reset();
        // A trigger a test set up stays in the settings: the next test in this process
        // would start armed.
        SaveTriggerSetup(tagTriggerSetup{});
        CCommunicater::Destroy();
        sim.Stop();
    }

    // Starts the simulator (TCP on a free port, these arguments) and a dialog linked to it.
    void Start(std::vector<std::string> args = {}, const std::string& requestLog = {}) {
        args.insert(args.begin(), {"--tcp", "0"});
        ASSERT_TRUE(sim.Start(args, requestLog)) << sim.Error();
        dlg = MakeStartedDialog();
        LinkToSimulator(*dlg);
    }

    // The dialog's link: the simulator over TCP.
    void LinkToSimulator(CKestraceDlg& d) { LinkToLocalTcp(d, sim.TcpPort()); }

    PlcSimProcess sim;
    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};
