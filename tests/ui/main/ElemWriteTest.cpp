// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SimulatorDialogFixture.h"
#include "common/WaitFor.h"
#include "link/ModbusSettings.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A write as the user makes it and the value read back from the element.
struct WriteCase {
    const char* address;
    const char* value;
    const char* type;
    const char* readName;
    EnumGCMDataType readType;
    const char* readBack;
};

class ElemWrite : public SimulatorDialogTest {
protected:
    template <std::size_t N> void WriteAndReadBack(const WriteCase (&cases)[N]) {
        for (const WriteCase& c : cases) {
            Write(c.address, c.value, c.type);
            EXPECT_EQ(Read(c.readName, c.readType), QString::fromLatin1(c.readBack)) << c.address;
        }
    }
    // As the user does it: the address, the value and the type, then Write.
    void Write(const char* address, const char* value, const char* type) {
        dlg->Item<QLineEdit>(IDC_EDIT_ADDRESS)->setText(QString::fromLatin1(address));
        dlg->Item<QLineEdit>(IDC_EDIT_VALUE)->setText(QString::fromLatin1(value));
        auto* types = dlg->Item<QComboBox>(IDC_COMBO_TYPE);
        types->setCurrentIndex(types->findText(QString::fromLatin1(type)));
        dlg->Item<QPushButton>(IDC_WRITE)->click();
        QApplication::processEvents(); // a failure is posted
    }
    QString Read(const char* name, EnumGCMDataType type) {
        QString value;
        EXPECT_EQ(CCommunicater::OscilloReadElem(QString::fromLatin1(name), type, value), 1)
            << name << CCommunicater::LastError();
        return value;
    }
};

// Each write read back from the simulator.
TEST_F(ElemWrite, WritesAsTheRulesSay) {
    Start();
    const WriteCase cases[] = {
        {"m5", "1", "INT", "M5", GCM_BOOL, "ON"},
        {"T5", "1", "BOOL", "T5", GCM_BOOL, "ON"},
        {"T5", "0", "BOOL", "T5", GCM_BOOL, "OFF"},
        {"D100", "1", "BOOL", "D100", GCM_INT, "1"}, // BOOL on a word is an INT write
        {"D100", "3.9", "INT", "D100", GCM_INT, "3"},
        {"D100", "-7", "INT", "D100", GCM_INT, "-7"},
        {"D100", "letters", "DINT", "D100", GCM_DINT, "0"},
        {"D100", "2", "REAL", "D100", GCM_REAL, "2.000000"},
        {" x17 ", "1", "BOOL", "X17", GCM_BOOL, "ON"}, // octal 17 is element 15
        {"D201.15", "1", "BOOL", "D201.15", GCM_BOOL, "ON"},
    };
    WriteAndReadBack(cases);
    EXPECT_EQ(Read("D201", GCM_INT), QStringLiteral("-32768")); // bit 15 of the word
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_VALUE)->text(), QStringLiteral("1")); // boxes keep
}

TEST_F(ElemWrite, RefusedNamesAndEmptyBoxesWriteNothingAndSayNothing) {
    Start();
    // The 5 is a marker: text without digits can be written as 0, as the letters row above shows,
    // so a blank value that got through would overwrite it. X8 and Y19 fail as octal numbers, and
    // D100.16 is past bit 15.
    Write("D100", "5", "INT");
    for (const auto& [address, value] :
         std::vector<std::pair<const char*, const char*>>{{"X8", "1"},
                                                          {"Y19", "1"},
                                                          {"D100.16", "1"},
                                                          {"R5.3", "1"},
                                                          {"LM3", "1"},
                                                          {"V0", "1"},
                                                          {"", "1"},
                                                          {"D100", "  "}}) {
        Write(address, value, "INT");
    }
    EXPECT_EQ(Read("D100", GCM_INT), QStringLiteral("5"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ElemWrite, RefusedByThePlcShowsMessage158) {
    Start({"--refuse", "write"});
    Write("D100", "5", "INT");
    EXPECT_EQ(prompts.shown, std::vector<QString>{LoadResString(IDS_WRITE_FAILED)});
    EXPECT_TRUE(
        prompts.details[0].endsWith(QStringLiteral("status 3: refused in its present state.")))
        << prompts.details[0].toStdString();
    // A refusal must end the write too, or the dialog would still count it as under way.
    EXPECT_FALSE(CKestraceDlgTestPeer::IsWriting(*dlg));
}

// While sampling the worker writes before its next poll; the run goes on without a gap, and a
// refused write is reported from the worker.
TEST_F(ElemWrite, WhileSamplingTheWorkerWritesAndTheTrackStaysWhole) {
    Start();
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > 10; }));
    Write("D11", "1", "INT"); // the figure becomes a circle
    // Wait until the first request is done with, so that the second one does not meet it.
    ASSERT_TRUE(WaitFor([&] { return !dlg->IsWritePending(); }));
    Write("D9000", "1", "INT"); // beyond the PLC's D range: refused
    ASSERT_TRUE(WaitFor([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(prompts.shown.front(), LoadResString(IDS_WRITE_FAILED));
    EXPECT_TRUE(prompts.details.front().endsWith(QStringLiteral("status 4: no such element.")))
        << prompts.details.front().toStdString();
    const std::size_t before = dlg->Track().GetSize();
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > before + 10; }));
    EXPECT_TRUE(dlg->IsRunning());
    dlg->OnBnClickedRun();
    // Checked once the run has stopped and the track no longer grows. A lost or doubled sample
    // would shift the later indexes away from their positions.
    for (std::size_t i = 0; i < dlg->Track().GetSize(); ++i) {
        ASSERT_EQ(dlg->Track()[i].dwIndex, i);
    }
    EXPECT_EQ(Read("D11", GCM_INT), QStringLiteral("1"));
}

// On a Modbus link the Modbus element the user names is written; a PLC element name (the
// simulator's D11) is refused with the names a Modbus link takes, never silently.
TEST_F(ElemWrite, OnAModbusLinkWritesModbusElementsAndRefusesThePlcsNames) {
    Start({"--modbus-tcp", "0"});
    EditStateFields(*dlg, [&](tagStateFields& f) {
        f.nInterface = INTERFACE_MODBUS;
        f.serialInfo.nNetPort = sim.ModbusTcpPort();
    });
    SaveModbusSettings(tagModbusInfo());
    dlg->HandLinkToLibrary();
    const WriteCase cases[] = {
        {"hr111", "2", "INT", "HR111", GCM_INT, "2"}, // the simulator's D11
        {"HR150", "-70000", "DINT", "HR150", GCM_DINT, "-70000"},
        {"CO3", "1", "INT", "CO3", GCM_BOOL, "1"},
        {"HR120.2", "1", "BOOL", "HR120", GCM_INT, "4"},
    };
    WriteAndReadBack(cases);
    EXPECT_TRUE(prompts.shown.empty());
    for (const char* name : {"D11", "IR0", "M5"}) {
        prompts.shown.clear();
        Write(name, "4", "INT");
        EXPECT_EQ(prompts.shown, std::vector<QString>{
                                     ResFormat(IDS_MODBUS_WRITE_NAME, QString::fromLatin1(name))});
    }
    EXPECT_EQ(Read("HR111", GCM_INT), QStringLiteral("2"));
}

// Enter in the value box writes, and Enter anywhere else does not.
TEST_F(ElemWrite, EnterInTheValueBoxWrites) {
    Start();
    dlg->Item<QLineEdit>(IDC_EDIT_ADDRESS)->setText(QStringLiteral("D200"));
    dlg->Item<QLineEdit>(IDC_EDIT_VALUE)->setText(QStringLiteral("42"));
    QTest::keyClick(dlg->GetDlgItem(IDC_EDIT_ADDRESS), Qt::Key_Return);
    // Still the 0 it started with, so Enter in the address box sent nothing.
    EXPECT_EQ(Read("D200", GCM_INT), QStringLiteral("0"));
    QTest::keyClick(dlg->GetDlgItem(IDC_EDIT_VALUE), Qt::Key_Return);
    EXPECT_EQ(Read("D200", GCM_INT), QStringLiteral("42"));
}

} // namespace
