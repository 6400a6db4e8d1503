// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/ChannelTable.h"
#include "common/SimulatorDialogFixture.h"
#include "common/WaitFor.h"
#include "link/ModbusSettings.h"
#include "ui/ElemSelectDlg.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <cmath>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

class Sampling : public SimulatorDialogTest {
protected:
    bool Shown(int stringId) const {
        const QString text = LoadResString(stringId);
        return std::find(prompts.shown.begin(), prompts.shown.end(), text) != prompts.shown.end();
    }

    QString RunCaption() const { return dlg->Item<QPushButton>(IDC_RUN)->text(); }

    bool ControlsEnabled() const {
        for (int id : {IDC_EDIT_PERIOD, IDC_COMMUNICATE, IDC_CLEAR_TRACK, IDC_EXPORT, IDC_IMPORT}) {
            if (!dlg->GetDlgItem(id)->isEnabled()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Sampling, RunDrawsTheTrackAndStopRestoresTheControls) {
    Start({"--grant-period", "164"});
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
    EXPECT_EQ(dlg->StateFields().nPeriod, 20u); // 164 / 8 is still 20
    EXPECT_EQ(RunCaption(), QStringLiteral("Stop"));
    for (int id : {IDC_EDIT_PERIOD, IDC_COMMUNICATE, IDC_CLEAR_TRACK, IDC_EXPORT, IDC_IMPORT}) {
        EXPECT_FALSE(dlg->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(dlg->GetDlgItem(IDC_WRITE)->isEnabled()); // Write stays usable
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 20; }));
    dlg->OnBnClickedRun();
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
    EXPECT_TRUE(ControlsEnabled());
    // Indexes arrive in order without gaps.
    for (std::size_t i = 0; i < dlg->Track().GetSize(); ++i) {
        ASSERT_EQ(dlg->Track()[i].dwIndex, i);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Sampling, AModbusRunDrawsTheCircleAndSaysAPeriodTheLinkCannotKeep) {
    for (const bool slow : {false, true}) {
        std::vector<std::string> args = {"--modbus-tcp", "0", "--set", "D11=1"};
        if (slow) {
            args.insert(args.end(), {"--delay", "12"});
        }
        Start(args);
        EditStateFields(*dlg, [&](tagStateFields& f) {
            f.nInterface = INTERFACE_MODBUS;
            f.serialInfo.nNetPort = sim.ModbusTcpPort();
            f.nPeriod = slow ? 5 : 10;
            for (int c = 0; c < 3; ++c) {
                f.arrElems[std::size_t(c)].strName = QStringLiteral("HR%1").arg(2 * c);
                f.arrElems[std::size_t(c)].eDataType = GCM_DINT;
            }
        });
        SaveModbusSettings(tagModbusInfo()); // TCP, unit 1, high word first
        dlg->HandLinkToLibrary();
        prompts.shown.clear();
        dlg->OnBnClickedRun();
        ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
        ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 20; }));
        dlg->OnBnClickedRun();
        for (std::size_t i = 0; i < dlg->Track().GetSize(); ++i) {
            ASSERT_NEAR(std::hypot(dlg->Track()[i].dX, dlg->Track()[i].dY), 8000, 2) << i;
        }
        const bool said =
            !prompts.shown.empty() &&
            prompts.shown.front().startsWith(QStringLiteral("One read over the link takes"));
        EXPECT_EQ(said, slow) << (prompts.shown.empty() ? "" : prompts.shown.front().toStdString());
        dlg.reset();
        sim.Stop();
    }
}

// Channels kept from a link of the other family: Run names the channel and the gear, and
// nothing runs (the PLC would only answer "no such channel").
TEST_F(Sampling, ChannelsOfTheOtherLinkFamilyAreNamedAtRun) {
    Start({"--modbus-tcp", "0"});
    struct Case {
        int link;
        const char* names[3];
        int message;
        const char* named;
    } const cases[] = {
        {INTERFACE_ETHERNET, {"HR0", "HR2", "HR4"}, IDS_CHANNEL_MODBUS_ON_PLC, "HR0"},
        {INTERFACE_MODBUS, {"HR0", "D1", "HR4"}, IDS_CHANNEL_NOT_MODBUS, "D1"},
    };
    for (const Case& c : cases) {
        EditStateFields(*dlg, [&](tagStateFields& f) {
            f.nInterface = c.link;
            f.serialInfo.nNetPort =
                c.link == INTERFACE_MODBUS ? sim.ModbusTcpPort() : sim.TcpPort();
            for (int i = 0; i < 3; ++i) {
                f.arrElems[std::size_t(i)].strName = QString::fromLatin1(c.names[i]);
            }
        });
        dlg->HandLinkToLibrary();
        prompts.shown.clear();
        dlg->OnBnClickedRun();
        EXPECT_FALSE(dlg->IsRunning());
        const int axis = std::string(c.named) == "HR0" ? IDS_AXIS_X : IDS_AXIS_Y;
        EXPECT_EQ(prompts.shown, std::vector<QString>{ResFormat(c.message, LoadResString(axis),
                                                                QString::fromLatin1(c.named))});
    }
    SetUiLanguage(LANGID_CHINESE);
    prompts.shown.clear();
    dlg->OnBnClickedRun();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown.front().startsWith(QString::fromUtf16(u"Y轴的通道 D1 ")))
        << prompts.shown.front().toStdString();
    SetUiLanguage(LANGID_ENGLISH);
    SaveModbusSettings(tagModbusInfo());
}

// The simulator's square that stops at its corners, under a trigger on the speed: Single
// stops the run by itself with the samples around the first corner; Normal makes a run of each
// capture; a run stopped while armed keeps nothing and says so.
TEST_F(Sampling, ATriggerHoldsTheSamplesBackUntilItFires) {
    Start({"--set", "D11=4"});
    tagTriggerSetup setup;
    setup.eMode = TRIGGER_SINGLE;
    // Falling through the level, after being above it by the band: the square starts at a
    // corner, where "below" holds at once and the positions' jitter reads as some speed.
    setup.conditions = {{TRIGGER_SPEED, TRIGGER_FALLING, 100.0, 0.0}};
    setup.dHysteresis = 100;
    setup.pre = {10, false};
    setup.post = {0.2, true}; // 10 samples at 20 ms
    dlg->SetTriggerSetup(setup);
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
    EXPECT_EQ(dlg->TriggerStateText(), QStringLiteral("Armed"));
    ASSERT_TRUE(WaitFor([&] { return !dlg->IsRunning(); }, 10000));
    EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
    ASSERT_EQ(dlg->Track().GetSize(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        ASSERT_EQ(dlg->Track()[i].dwIndex, i);
    }
    EXPECT_EQ(dlg->TriggerMarks(), std::vector<std::size_t>{10});
    EXPECT_GT(std::fabs(dlg->Track()[10].dX), 7900.0);
    EXPECT_GT(std::fabs(dlg->Track()[10].dY), 7900.0);
    EXPECT_EQ(dlg->TriggerStateText(), QStringLiteral("Triggered 1"));
    EXPECT_EQ(dlg->CursorMarks().TriggersShown(), 1u);

    setup.eMode = TRIGGER_NORMAL;
    setup.nCount = 2;
    setup.dHoldoffS = 1;
    dlg->SetTriggerSetup(setup);
    dlg->OnBnClickedRun();
    ASSERT_TRUE(WaitFor([&] { return !dlg->IsRunning(); }, 15000));
    ASSERT_EQ(dlg->Track().GetSize(), 63u);
    EXPECT_EQ(dlg->Track()[21].dwIndex, 0u);
    EXPECT_EQ(dlg->Track()[42].dwIndex, 0u);
    EXPECT_EQ(dlg->TriggerMarks(), (std::vector<std::size_t>{10, 31, 52}));
    EXPECT_EQ(dlg->TriggerStateText(), QStringLiteral("Triggered 2"));
    // Rings numbered within their Run, as the corner counts: its second is T2. No line joins
    // one capture to the next.
    EXPECT_EQ(dlg->TriggerNumbers(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(dlg->CursorMarks().TriggersShown(), 3u);
    EXPECT_EQ(dlg->PlaneSeries()[std::size_t(dlg->StateFields().nPlane)]->Breaks(),
              (std::vector<std::size_t>{21, 42}));
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    EXPECT_TRUE(
        dlg->grab().toImage().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/main_triggered.png")));

    setup.eMode = TRIGGER_SINGLE;
    setup.conditions = {{TRIGGER_X, TRIGGER_ABOVE, 1e9, 0.0}};
    dlg->SetTriggerSetup(setup);
    dlg->OnBnClickedRun();
    WaitFor([] { return false; }, 400);
    dlg->OnBnClickedRun();
    EXPECT_EQ(dlg->Track().GetSize(), 63u);
    EXPECT_EQ(dlg->TriggerStateText(), QStringLiteral("Not triggered"));
    EXPECT_TRUE(prompts.shown.empty());
    dlg->ClearTrack();
    EXPECT_TRUE(dlg->TriggerStateText().isEmpty());
    EXPECT_TRUE(dlg->TriggerMarks().empty());
    EXPECT_EQ(dlg->CursorMarks().TriggersShown(), 0u);
}

// A trigger kept in the settings from an earlier session holds the run back: the corner says
// what it waits for and where it was set, until one is set in this session.
TEST_F(Sampling, ATriggerKeptFromAnEarlierSessionSaysWhatItWaitsFor) {
    tagTriggerSetup kept;
    kept.eMode = TRIGGER_SINGLE;
    kept.conditions = {{TRIGGER_X, TRIGGER_ABOVE, 1e9, 0.0},
                       {TRIGGER_SPEED, TRIGGER_BELOW, 100.0, 0.0}};
    kept.bAll = false;
    SaveTriggerSetup(kept);
    Start({});
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
    EXPECT_EQ(dlg->TriggerStateText(),
              QStringLiteral("Armed: X above 1e+09 or Speed below 100 (kept from an earlier "
                             "session; Trigger... changes it)"));
    dlg->OnBnClickedRun();
    kept.conditions.pop_back();
    dlg->SetTriggerSetup(kept);
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    EXPECT_EQ(dlg->TriggerStateText(), QStringLiteral("Armed"));
    dlg->OnBnClickedRun();
    SaveTriggerSetup(tagTriggerSetup{});
}

// Lengths in seconds that come to more samples than the track holds at the period granted:
// the run is refused at Run, and the PLC's run ended with it.
TEST_F(Sampling, ATriggerLongerThanTheTrackIsRefusedAtRun) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("requests.log"));
    Start({}, log.toStdString());
    tagTriggerSetup setup;
    setup.eMode = TRIGGER_SINGLE;
    setup.conditions = {{TRIGGER_X, TRIGGER_ABOVE, 1e9, 0.0}};
    setup.pre = {1440000.0, true}; // 72,000,000 samples at 20 ms
    dlg->SetTriggerSetup(setup);
    dlg->OnBnClickedRun();
    EXPECT_FALSE(dlg->IsRunning());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], ResFormat(IDS_TRIGGER_TOO_LONG_AT_RUN, QStringLiteral("20"),
                                          QStringLiteral("7200000")));
    // The PLC's run, started for the period it grants, was stopped: a run, then a stop.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray requests = file.readAll();
    EXPECT_EQ(requests.count(" command 148,"), 2) << requests.constData();
    EXPECT_TRUE(requests.trimmed().split('\n').last().contains(" command 148,"))
        << requests.constData();
    // Nothing is left running: a run without the trigger goes as always.
    dlg->SetTriggerSetup(tagTriggerSetup{});
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 5; }));
    dlg->OnBnClickedRun();
}

TEST_F(Sampling, GrantedPeriodOfFourGivesOneMillisecond) {
    Start({"--grant-period", "4"});
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    EXPECT_EQ(dlg->StateFields().nPeriod, 1u);
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_PERIOD)->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg->TrackPeriodMs(), 0.5); // the track's time: the grant, finer than the box
    dlg->OnBnClickedRun();
}

TEST_F(Sampling, RefusedSetOrRunStaysIdleWithItsMessage) {
    for (const char* refused : {"set", "run"}) {
        Start({"--refuse", refused});
        dlg->OnBnClickedRun();
        EXPECT_FALSE(dlg->IsRunning()) << refused;
        EXPECT_TRUE(
            Shown(refused == std::string("set") ? IDS_SET_CHANNEL_FAILED : IDS_RUN_COMMAND_FAILED))
            << refused;
        // The details name the peer and the PLC's own status.
        ASSERT_EQ(prompts.details.size(), 1u);
        EXPECT_TRUE(prompts.details[0].startsWith(QStringLiteral("Peer: 127.0.0.1:")))
            << prompts.details[0].toStdString();
        EXPECT_TRUE(prompts.details[0].contains(QStringLiteral(
            "The PLC refused the request with status 3: refused in its present state")))
            << prompts.details[0].toStdString();
        EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
        EXPECT_TRUE(ControlsEnabled());
        dlg.reset();
        sim.Stop();
        prompts.shown.clear();
        prompts.details.clear();
    }
}

TEST_F(Sampling, ReadFailureStopsTheRunWithMessage157) {
    Start();
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    sim.Signal(SIGUSR1); // the PLC goes silent
    ASSERT_TRUE(WaitFor([&] { return Shown(IDS_READ_FAILED); }, 8000));
    // The cause is the failing poll's, not that of the stop command sent after it.
    EXPECT_TRUE(
        prompts.details.back().contains(QStringLiteral("No reply within 300 ms (2 tries).")))
        << prompts.details.back().toStdString();
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
    EXPECT_TRUE(ControlsEnabled());
}

// A fixed fault: the failure notice the worker posted while the user's Stop waited for it was
// handled after the stop had finished, found no run and started a new one.
TEST_F(Sampling, StopWhileThePollFailsEndsIdleWithAtMostOneMessage) {
    QTemporaryDir dir;
    const std::string log = dir.filePath(QStringLiteral("requests.log")).toStdString();
    Start({}, log);
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 0; }));
    sim.Signal(SIGUSR1); // silent: the poll in flight fails after its time-outs
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dlg->OnBnClickedRun(); // Stop while that poll is failing
    EXPECT_FALSE(dlg->IsRunning());
    sim.Signal(SIGUSR1); // the PLC answers again
    WaitFor([] { return false; }, 1500);
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_FALSE(dlg->IsWorkerRunning());
    EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_LE(prompts.shown.size(), 1u);
    std::ifstream in(log);
    const std::string requests((std::istreambuf_iterator<char>(in)), {});
    std::size_t sets = 0;
    for (std::size_t at = 0; (at = requests.find(" command 146,", at)) != std::string::npos; ++at) {
        ++sets;
    }
    EXPECT_EQ(sets, 1u); // no second run was configured
}

TEST_F(Sampling, NestedStopIsIgnored) {
    Start();
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    int nestedRuns = 0;
    // Fires while the outer stop waits for the worker and keeps dispatching events.
    QTimer::singleShot(0, dlg.get(), [&] {
        ++nestedRuns;
        dlg->OnBnClickedRun();
        EXPECT_TRUE(dlg->IsRunning()); // nothing happened: the outer stop is still waiting
    });
    dlg->OnBnClickedRun();
    EXPECT_EQ(nestedRuns, 1);
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(RunCaption(), QStringLiteral("Run"));
}

TEST_F(Sampling, PendingWriteIsDoneBeforeTheNextPollOrDroppedByRunAndStop) {
    Start();
    const QString value77 = QStringLiteral("77");
    CKestraceDlgTestPeer::LeaveWritePending(*dlg, QStringLiteral("D100"), value77, GCM_INT);
    dlg->OnBnClickedRun(); // starting drops it
    EXPECT_FALSE(dlg->IsWritePending());

    // While running the worker performs it.
    CKestraceDlgTestPeer::LeaveWritePending(*dlg, QStringLiteral("D100"), value77, GCM_INT);
    ASSERT_TRUE(WaitFor([&] { return !dlg->IsWritePending(); }));
    dlg->OnBnClickedRun();
    QString value;
    ASSERT_EQ(CCommunicater::OscilloReadElem(QStringLiteral("D100"), GCM_INT, value), 1);
    EXPECT_EQ(value, QStringLiteral("77"));

    // A failing write during a run still reports message 158.
    dlg->OnBnClickedRun();
    CKestraceDlgTestPeer::LeaveWritePending(*dlg, QStringLiteral("D9000"), value77, GCM_INT);
    ASSERT_TRUE(WaitFor([&] { return Shown(IDS_WRITE_FAILED); }));
    EXPECT_TRUE(dlg->IsRunning());
    dlg->OnBnClickedRun();
}

// A channel changed through the table's gear is what the next run samples.
TEST_F(Sampling, NextRunSamplesTheChannelChosenInTheTable) {
    Start();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CElemSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Item<QLineEdit>(IDC_EDIT_ELEM_ADDR)->setText(QStringLiteral("12")); // D12: size
        dialog->Item<QPushButton>(IDOK)->click();
    });
    CVSFlexGrid& grid = dlg->ChannelGrid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, COL_GEAR)).center());
    ASSERT_EQ(dlg->Channels()[0].strName, QStringLiteral("D12"));
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 10; }));
    dlg->OnBnClickedRun();
    for (std::size_t i = 0; i < dlg->Track().GetSize(); ++i) {
        ASSERT_EQ(dlg->Track()[i].dX, 8000.0) << i; // the figure's size, not D0's position
    }
}

TEST_F(Sampling, SlowDecoderLosesNoSample) {
    Start({"--speed", "20"}); // 20 simulated seconds a second: 1000 samples a second at 20 ms
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    // The dialog thread is busy elsewhere for a while, several times: the worker keeps
    // appending to its buffer until the dialog takes the next one.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        QApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 600; }));
    dlg->OnBnClickedRun();
    for (std::size_t i = 0; i < dlg->Track().GetSize(); ++i) {
        ASSERT_EQ(dlg->Track()[i].dwIndex, i);
    }
}

} // namespace

// Run at 10 ms, then at 20 ms, through the simulator: each run marks its own period, and the
// marks come back after a close (the state file) and after a crash (the journal).
TEST_F(Sampling, TwoRunsAtTwoPeriodsKeepTheirPeriodsAcrossARestart) {
    Start();
    std::vector<tagPeriodMark> expected;
    for (const char* period : {"10", "20"}) {
        SCOPED_TRACE(period);
        dlg->Item<QLineEdit>(IDC_EDIT_PERIOD)->setText(QLatin1String(period));
        dlg->OnEnKillfocusPeriod();
        const std::size_t before = dlg->Track().GetSize();
        expected.push_back({before, QByteArray(period).toDouble()});
        dlg->OnBnClickedRun();
        ASSERT_TRUE(dlg->IsRunning()) << CCommunicater::LastError();
        ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > before + 20; }));
        dlg->OnBnClickedRun();
        ASSERT_FALSE(dlg->IsRunning());
    }
    ASSERT_EQ(dlg->TrackPeriods().Marks(), expected);
    const std::size_t points = dlg->Track().GetSize();
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "closed" : "crashed");
        if (saved) {
            ASSERT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
        }
        dlg.reset(); // a crash saves nothing: the journal holds it
        dlg = std::make_unique<CKestraceDlg>();
        dlg->show();
        QApplication::processEvents();
        EXPECT_EQ(dlg->Track().GetSize(), points);
        EXPECT_EQ(dlg->TrackPeriods().Marks(), expected);
    }
}
