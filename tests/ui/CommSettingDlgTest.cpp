// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CommSettingDlg.h"
#include "common/DialogFixture.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "lib/communicater/SerialPortMap.h"
#include "link/ModbusSettings.h"
#include "platform/win/IpAddressCtrl.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// The dialog against the simulator on a pseudo-terminal (COM2, USB0) and on TCP.
class CommSetting : public ::testing::Test {
protected:
    // The device directory is named in the environment before the library's instance is first
    // asked for. StartSim hands the simulator the same directory, so both sides meet in a
    // temporary place and the machine's real ports stay out of the test.
    void SetUp() override {
        SetUiLanguage(LANGID_ENGLISH);
        ::setenv("KESTRACE_DEVICE_DIR", m_devices.path().toLocal8Bit().constData(), 1);
        CCommunicater::Instance();
    }
    // The order matters: the dialog goes first, then the library, and the simulator they may be
    // talking to last.
    void TearDown() override {
        dlg.reset();
        CCommunicater::Destroy();
        sim.Stop();
    }
    // The fixed arguments go in front of the test's own. TCP port 0 lets the system choose a free
    // port, which is why tests ask sim.TcpPort() for the number. A failed ASSERT in here returns
    // only from this helper: the test is marked failed but its next lines still run.
    void StartSim(std::vector<std::string> args) {
        args.insert(args.begin(), {"--device-dir", m_devices.path().toStdString(), "--tcp", "0"});
        ASSERT_TRUE(sim.Start(args)) << sim.Error();
    }
    // The dialog gets the addresses of info and linkType, so a test sets both before calling this
    // and reads the dialog's results from them afterwards. It is shown with show(), not run
    // modally, so control comes back to the test. Called again, it builds the new dialog first and
    // then destroys the one before.
    void Open() {
        dlg = std::make_unique<CCommSettingDlg>(&info, &linkType);
        dlg->show();
        QApplication::processEvents();
    }
    // click() acts as the user's click does and emits clicked; setChecked() would only emit
    // toggled.
    void Pick(int radioId) { dlg->Item<QRadioButton>(radioId)->click(); }
    // findText gives -1 for a name that is not listed. The ASSERT then returns before the
    // selection is touched.
    void PickPort(const char* name) {
        const int i = dlg->m_comboPort.findText(QString::fromLatin1(name));
        ASSERT_GE(i, 0) << name;
        dlg->m_comboPort.setCurrentIndex(i);
    }
    // Ethernet to the simulator: the port box is read-only, so the test puts the port there.
    void AimAtSimulator() {
        dlg->m_ipAddress->SetAddress(INADDR_LOOPBACK);
        dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT)->setText(QString::number(sim.TcpPort()));
    }
    void Ok() { dlg->Item<QPushButton>(IDOK)->click(); }
    // The latest message, or an empty string when none was shown, so a missing message fails the
    // comparison instead of reading an empty vector.
    QString Shown() const { return prompts.shown.empty() ? QString() : prompts.shown.back(); }
    QString Progress() const { return dlg->Item<QLabel>(IDC_LABEL_PROGRESS)->text(); }

    QTemporaryDir m_devices;
    PlcSimProcess sim;
    ScriptedPrompts prompts;
    tagSerialInfo info;
    int linkType = INTERFACE_SERIAL;
    // Declared last so that it is destroyed first, should TearDown not have done so: the dialog
    // holds pointers to info and linkType.
    std::unique_ptr<CCommSettingDlg> dlg;
};

TEST_F(CommSetting, OpensWithPortsPeerAndTimeout) {
    StartSim({"--serial", "COM2", "--serial", "COM5"});
    // COM5 is second in the list, so finding it selected shows that the stored port was looked up
    // and that the first entry was not simply taken.
    info.nComPort = 5;
    info.nTimeout = 7;
    Open();
    EXPECT_EQ(dlg->m_comboPort.currentText(), QStringLiteral("COM5"));
    EXPECT_EQ(dlg->m_comboPort.itemText(0), QStringLiteral("COM2"));
    EXPECT_TRUE(dlg->m_comboPort.toolTip().startsWith(QStringLiteral("/dev/")));
    // A bitmap 16 pixels high gives an item of 22: the combo adds 6 pixels to the tallest bitmap,
    // just as 30 gives 36.
    EXPECT_EQ(dlg->m_comboPort.ItemHeight(), 22);
    EXPECT_TRUE(dlg->Item<QRadioButton>(IDC_RADIO_SERIAL)->isChecked());
    EXPECT_EQ(dlg->m_comboBaud->currentText(), QStringLiteral("19200")); // the rate in force
    EXPECT_FALSE(dlg->m_comboBaud->isEnabled());
    EXPECT_TRUE(dlg->Item<QCheckBox>(IDC_CHECK_HIGH_DELAY)->isChecked());
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_TIMEOUT)->text(), QStringLiteral("7"));
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT)->text(), QStringLiteral("9016"));
    EXPECT_FALSE(dlg->m_ipAddress->isEnabled());
    EXPECT_TRUE(Progress().isEmpty());
    // Opening the list re-reads the ports and clears the selection; OK then asks for a port.
    emit dlg->m_comboPort.DropDown();
    EXPECT_EQ(dlg->m_comboPort.currentIndex(), -1);
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_SELECT_SERIAL_PORT));
    EXPECT_TRUE(dlg->isVisible());
}

// The stored port decides the peer only when the link is Ethernet. There 9016 gives peer 0, while
// 502 and the unfamiliar 1234 both give peer 1, whose port 502 is then shown in place of 1234. On
// serial and USB a stored 502 is passed over, and the box shows 9016 with peer 0.
TEST_F(CommSetting, PeerDeviceFollowsTheStoredPort) {
    StartSim({});
    struct Case {
        int link;
        int port;
        int peer;
        const char* shown;
    } const cases[] = {
        {INTERFACE_ETHERNET, 9016, 0, "9016"}, {INTERFACE_ETHERNET, 502, 1, "502"},
        {INTERFACE_ETHERNET, 1234, 1, "502"},  {INTERFACE_SERIAL, 502, 0, "9016"},
        {INTERFACE_USB, 502, 0, "9016"},
    };
    for (const Case& c : cases) {
        // Port and link are set before Open because each round needs a dialog built from them; the
        // dialog of the previous round is replaced.
        info.nNetPort = c.port;
        linkType = c.link;
        Open();
        EXPECT_EQ(dlg->m_comboPeer->currentIndex(), c.peer) << c.link << " " << c.port;
        EXPECT_FALSE(dlg->m_comboPeer->isEnabled());
        EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT)->text(), QString::fromLatin1(c.shown))
            << c.link << " " << c.port;
    }
}

// A PLC at 9600 with another format than the settings: the search finds rate and format.
TEST_F(CommSetting, SearchFindsTheRateAndFormat) {
    StartSim({"--serial", "COM2", "--baud", "9600", "--format", "7E1"});
    info.nComPort = 2;
    Open();
    // The click returns only when the search is over, so the results can be checked straight away.
    dlg->Item<QPushButton>(IDC_TEST)->click();
    EXPECT_EQ(info.nBaudRate, 9600);
    EXPECT_EQ(info.nDataBits, 7);
    EXPECT_EQ(info.nParity, 2);
    EXPECT_EQ(info.nStopBits, 1);
    EXPECT_EQ(Progress(), QStringLiteral("Test success with baud rate 9600\nE,7,1"));
    EXPECT_EQ(dlg->m_comboBaud->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(prompts.shown.empty()); // no message after a success
    // OK now opens the port with the rate and format the search left in info; with the 19200 8N1
    // of the start this simulator would not have matched.
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_SERIAL_OPEN_OK)) << CCommunicater::LastError();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

// A silent PLC: every row is tried with the window updating, then message 149; the settings
// come back, the chosen port stays.
TEST_F(CommSetting, SilentPortFailsShowingProgressAndRestores) {
    StartSim({"--serial", "COM2", "--serial", "COM3", "--silent"});
    info.nComPort = 2;
    // Rate and parity both differ from the defaults, so the checks at the end can tell settings
    // put back from settings merely reset.
    info.nBaudRate = 38400;
    info.nParity = 1;
    Open();
    PickPort("COM3");
    QSet<QString> seen;
    QTimer watch;
    // The timer can fire only if the search lets events through while it runs. The label is
    // sampled every 50 ms, and the set keeps each different text once.
    QObject::connect(&watch, &QTimer::timeout, [&] { seen.insert(Progress()); });
    watch.start(50);
    // Clicks during the search are ignored: Cancel, another link type, Test again.
    QTimer::singleShot(300, [&] {
        dlg->Item<QPushButton>(IDCANCEL)->click();
        Pick(IDC_RADIO_ETHERNET);
        dlg->Item<QPushButton>(IDC_TEST)->click();
    });
    // Blocks until the whole search has failed; the sampling timer and the clicks queued above run
    // inside this call.
    dlg->Item<QPushButton>(IDC_TEST)->click();
    // This counts different texts, not timer ticks, so a label stuck on one row would fail however
    // long the search took.
    EXPECT_GT(seen.size(), 20); // the label showed the rows as they ran
    EXPECT_TRUE(seen.contains(QStringLiteral("Progress:COM3:1200,O,8,2")));
    EXPECT_EQ(Progress(), QStringLiteral("Progress:Test failed!"));
    // Exactly one message: had the second click on Test been obeyed, its own search would have
    // added another.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(Shown(), LoadResString(IDS_TEST_FAILED));
    const QString detail = prompts.details.back();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Port: COM3 (/dev/pts/"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QRegularExpression(QStringLiteral(
        "None of the \\d+ settings tried got an answer. The last: No reply within"))))
        << detail.toStdString();
    EXPECT_EQ(info.nBaudRate, 38400);
    EXPECT_EQ(dlg->m_comboBaud->currentText(), QStringLiteral("38400")); // not the last tried
    EXPECT_EQ(info.nParity, 1);
    EXPECT_EQ(info.nComPort, 3);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Item<QRadioButton>(IDC_RADIO_SERIAL)->isChecked());
    EXPECT_EQ(linkType, INTERFACE_SERIAL);
}

TEST_F(CommSetting, OkOnEachLinkTypeAnsweringOrNot) {
    struct Case {
        const char* what;
        std::vector<std::string> sim;
        int radio;
        int message;
        int linkAfter;
        const char* detailStart = ""; // of the failure's details
    };
    // Each link type appears twice, once answering and once silent. The rows that succeed leave
    // detailStart empty, as the details are looked at only after a failure.
    const Case cases[] = {
        {"serial", {"--serial", "COM2"}, IDC_RADIO_SERIAL, IDS_SERIAL_OPEN_OK, INTERFACE_SERIAL},
        {"serial silent",
         {"--serial", "COM2", "--silent"},
         IDC_RADIO_SERIAL,
         IDS_SERIAL_OPEN_FAILED,
         INTERFACE_SERIAL,
         "Port: COM2 (/dev/pts/"},
        {"ethernet", {}, IDC_RADIO_ETHERNET, IDS_ETHERNET_OK, INTERFACE_ETHERNET},
        {"ethernet silent",
         {"--silent"},
         IDC_RADIO_ETHERNET,
         IDS_ETHERNET_FAILED,
         INTERFACE_ETHERNET,
         "Peer: 127.0.0.1:"},
        {"usb", {"--usb", "USB0"}, IDC_RADIO_USB, IDS_USB_OK, INTERFACE_USB},
        {"usb silent",
         {"--usb", "USB0", "--silent"},
         IDC_RADIO_USB,
         IDS_USB_FAILED,
         INTERFACE_USB,
         "Port: USB0 (/dev/pts/"},
    };
    for (const Case& c : cases) {
        StartSim(c.sim);
        // Fresh settings each round, so that a port or address accepted in the Ethernet round
        // cannot make a later round pass.
        info = tagSerialInfo();
        info.nComPort = 2;
        linkType = INTERFACE_SERIAL;
        prompts.shown.clear();
        Open();
        Pick(c.radio);
        EXPECT_EQ(linkType, c.linkAfter) << c.what; // the library follows the radios at once
        if (c.radio == IDC_RADIO_ETHERNET) {
            AimAtSimulator();
        }
        Ok();
        EXPECT_EQ(Shown(), LoadResString(c.message)) << c.what;
        // Only the three success messages go with a closed, accepted dialog; after each failure
        // message the result must be anything but Accepted.
        const bool accepted = c.message == IDS_SERIAL_OPEN_OK || c.message == IDS_ETHERNET_OK ||
                              c.message == IDS_USB_OK;
        EXPECT_EQ(dlg->result() == QDialog::Accepted, accepted) << c.what;
        if (!accepted) {
            const QString detail = prompts.details.back();
            EXPECT_TRUE(detail.startsWith(QString::fromLatin1(c.detailStart))) << c.what;
            EXPECT_TRUE(detail.contains(QStringLiteral("No reply within 300 ms (2 tries).")))
                << c.what << ": " << detail.toStdString();
            if (c.radio == IDC_RADIO_SERIAL) { // and the rate and format it tried
                EXPECT_TRUE(detail.endsWith(QStringLiteral("\nTried at 19200 baud, 8N1.")))
                    << detail.toStdString();
            }
        }
        // The simulator's port was chosen by the system and typed into the box by the test.
        // Finding it in info therefore means that OK stored it, and after the silent round it must
        // not be there.
        if (c.radio == IDC_RADIO_ETHERNET) {
            // Kept only when the module answered.
            EXPECT_EQ(info.nNetPort == sim.TcpPort(), accepted) << c.what;
        }
        // The dialog goes before its simulator, as in TearDown, and the next round starts a
        // simulator with other arguments.
        dlg.reset();
        sim.Stop();
    }
}

// An index past the end selects nothing; it does not fall back to the one device that is there.
// With index 4 and a single device the box stays at -1, and OK asks for a port.
TEST_F(CommSetting, UsbIndexBeyondTheDevicesAsksForAPort) {
    StartSim({"--usb", "USB0"});
    linkType = INTERFACE_USB;
    info.nUSBIndex = 4;
    Open();
    EXPECT_EQ(dlg->m_comboUSB->count(), 1);
    EXPECT_EQ(dlg->m_comboUSB->currentIndex(), -1);
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_SELECT_USB_PORT));
}

// The rule in numbers: with the box ticked the entry is stored as it is up to a ceiling of 10, so
// 3 stays 3, 0 stays 0 and 25 becomes 10. With the box clear 0 is stored whatever the edit holds,
// here 6.
TEST_F(CommSetting, TimeoutIsStoredByTheRuleOnOk) {
    StartSim({});
    struct Case {
        bool ticked;
        const char* entered;
        std::int32_t stored;
    } const cases[] = {{true, "0", 0}, {true, "25", 10}, {false, "6", 0}, {true, "3", 3}};
    for (const Case& c : cases) {
        info = tagSerialInfo();
        // The timeout is checked after an accepted OK, which needs a link that answers; the
        // simulator's TCP port serves without any serial device.
        linkType = INTERFACE_ETHERNET;
        Open();
        AimAtSimulator();
        auto* box = dlg->Item<QCheckBox>(IDC_CHECK_HIGH_DELAY);
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (box->isChecked() != c.ticked) {
            box->click();
        }
        dlg->Item<QLineEdit>(IDC_EDIT_TIMEOUT)->setText(QString::fromLatin1(c.entered));
        Ok();
        // An ASSERT, because the stored timeout means nothing if OK was refused.
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.entered;
        EXPECT_EQ(info.nTimeout, c.stored) << c.entered;
    }
    // Stored 0: the next opening shows the box clear and the edit at 1.
    info.nTimeout = 0;
    Open();
    EXPECT_FALSE(dlg->Item<QCheckBox>(IDC_CHECK_HIGH_DELAY)->isChecked());
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_TIMEOUT)->text(), QStringLiteral("1"));
    EXPECT_FALSE(dlg->GetDlgItem(IDC_EDIT_TIMEOUT)->isEnabled());
}

// Cancel leaves the library on the link it had: the next run goes over it, and Test searches
// on the serial port whatever link was picked before.
TEST_F(CommSetting, CancelPutsTheLinkBackAndTestSearchesTheSerialPort) {
    StartSim({"--serial", "COM2"});
    info.nComPort = 2;
    Open();
    Pick(IDC_RADIO_USB);
    dlg->Item<QPushButton>(IDCANCEL)->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // The library gets its own serial settings for COM2, apart from the dialog's info. The
    // simulator has no USB device, so the state can be read only if Cancel took the library off
    // the USB link that the radio had chosen.
    tagSerialInfo kept;
    kept.nComPort = 2;
    CCommunicater::SetCommunicatCPPCfg(&kept, nullptr);
    EnumGCMState state = GCM_STATE_UNKNOWN;
    EXPECT_EQ(CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL),
              1)
        << CCommunicater::LastError();

    linkType = INTERFACE_USB;
    // Both the dialog's variable and the library itself start on USB, so the search succeeds only
    // if the library has really been moved to the serial port.
    CCommunicater::SetInterface(INTERFACE_USB);
    Open();
    Pick(IDC_RADIO_SERIAL);
    PickPort("COM2");
    dlg->Item<QPushButton>(IDC_TEST)->click();
    EXPECT_EQ(Progress(), QStringLiteral("Test success with baud rate 19200\nN,8,1"));
}

TEST_F(CommSetting, ATimeoutThatIsNoNumberIsToldAndKeepsTheFocus) {
    StartSim({});
    linkType = INTERFACE_ETHERNET;
    Open();
    AimAtSimulator();
    dlg->Item<QCheckBox>(IDC_CHECK_HIGH_DELAY)->click();
    dlg->Item<QLineEdit>(IDC_EDIT_TIMEOUT)->setText(QStringLiteral("2s"));
    // focusWidget() gives a widget only while a window of the application is active, so the dialog
    // is activated before OK moves the focus.
    dlg->activateWindow();
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_BAD_UNSIGNED));
    // Visibility is checked too, because a QDialog that has not been closed already has the result
    // Rejected; the result alone would not tell an open dialog from a cancelled one.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), dlg->GetDlgItem(IDC_EDIT_TIMEOUT));
}

TEST_F(CommSetting, ModbusTestReadsAndOkKeepsTheLinkAndItsSettings) {
    StartSim({"--modbus-tcp", "0"});
    Open();
    Pick(IDC_RADIO_MODBUS);
    EXPECT_EQ(linkType, INTERFACE_MODBUS);
    auto* port = dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT);
    EXPECT_EQ(port->text(), QStringLiteral("502")); // not the PLC protocol's 9016
    EXPECT_FALSE(port->isReadOnly());
    EXPECT_TRUE(dlg->m_ipAddress->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDC_COMBO_MODBUS_FORMAT)->isEnabled()); // RTU only
    // AimAtSimulator is not used here: it fills in the port of the PLC protocol, while Modbus TCP
    // is served on a port of its own.
    dlg->m_ipAddress->SetAddress(INADDR_LOOPBACK);
    port->setText(QString::number(sim.ModbusTcpPort()));
    dlg->Item<QComboBox>(IDC_COMBO_WORD_ORDER)->setCurrentIndex(1);
    dlg->Item<QPushButton>(IDC_MODBUS_TEST)->click();
    const QString result = dlg->Item<QLabel>(IDC_LABEL_MODBUS_RESULT)->text();
    EXPECT_TRUE(result.startsWith(QStringLiteral("HR0 read in "))) << result.toStdString();

    // A Modbus unit is a single byte, so 300 cannot be sent. OK refuses it and leaves the dialog
    // open, and the same dialog is then accepted with unit 1.
    dlg->Item<QLineEdit>(IDC_EDIT_MODBUS_UNIT)->setText(QStringLiteral("300"));
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_BAD_MODBUS_SETTING));
    dlg->Item<QLineEdit>(IDC_EDIT_MODBUS_UNIT)->setText(QStringLiteral("1"));
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_MODBUS_OK));
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(linkType, INTERFACE_MODBUS);
    EXPECT_EQ(info.nNetPort, sim.ModbusTcpPort());
    EXPECT_EQ(LoadModbusSettings().bLowWordFirst, 1);
    EXPECT_EQ(LoadModbusSettings().bRtu, 0);

    // A port nobody serves: refused, and the link and its settings stay as they were.
    dlg.reset();
    // A copy, since info is what the dialog writes to. linkType is still Modbus from the first
    // half, so the new dialog opens on that link without a Pick.
    const tagSerialInfo kept = info;
    Open();
    dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT)->setText(QString::number(sim.TcpPort() + 0));
    // The other word order than the saved one: if the failed OK saved anything, the 1 expected
    // below would have become 0.
    dlg->Item<QComboBox>(IDC_COMBO_WORD_ORDER)->setCurrentIndex(0);
    // The simulator stops before OK is pressed, so nothing listens on the port just entered.
    sim.Stop();
    Ok();
    EXPECT_EQ(Shown(), LoadResString(IDS_MODBUS_FAILED));
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(info.nNetPort, kept.nNetPort);
    EXPECT_EQ(LoadModbusSettings().bLowWordFirst, 1);
    EXPECT_TRUE(prompts.details.back().contains(QStringLiteral("127.0.0.1")))
        << prompts.details.back().toStdString();
    SaveModbusSettings(tagModbusInfo()); // the next test starts from the defaults
}

// The main window's Communicate: the settings come back on OK and the library gets them.
// Test reads HR0 and HR1 as a DINT (X of the simulator's circle standing at 8000); in the
// wrong word order the value is doubted, and a switch of link type clears the result.
TEST_F(CommSetting, ModbusTestShowsTheValueAndDoubtsAWrongWordOrder) {
    StartSim({"--modbus-tcp", "0", "--set", "D10=0", "--set", "D11=1"});
    Open();
    Pick(IDC_RADIO_MODBUS);
    QLabel* note = nullptr;
    // The note is found by its text in the current language; the ASSERT after the loop ends the
    // test before a null pointer could be used.
    for (QLabel* label : dlg->findChildren<QLabel*>()) {
        if (label->text() == LoadResString(IDS_MODBUS_TCP_HOST)) {
            note = label;
        }
    }
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible()); // the host of Modbus TCP is the Ethernet group's
    dlg->m_ipAddress->SetAddress(INADDR_LOOPBACK);
    dlg->Item<QLineEdit>(IDC_EDIT_NET_PORT)->setText(QString::number(sim.ModbusTcpPort()));
    auto* result = dlg->Item<QLabel>(IDC_LABEL_MODBUS_RESULT);
    // The two values are the same pair of 16-bit words read both ways. 8,000 is 0x00001F40; with
    // the words exchanged it is 0x1F400000, which is 8,000 times 65,536, or 524,288,000.
    struct Case {
        int order;
        const char* value;
        bool doubted;
    } const cases[] = {{0, "8,000", false}, {1, "524,288,000", true}};
    for (const Case& c : cases) {
        // Emptied each round, so that the comparison below covers this round's messages alone.
        prompts.shown.clear();
        dlg->Item<QComboBox>(IDC_COMBO_WORD_ORDER)->setCurrentIndex(c.order);
        dlg->Item<QPushButton>(IDC_MODBUS_TEST)->click();
        EXPECT_TRUE(result->text().endsWith(QStringLiteral("HR0 as DINT: ") + c.value))
            << result->text().toStdString();
        // The expected doubt names the value as read and the value the other word order would
        // give.
        const QString doubt = ResFormat(IDS_MODBUS_WORD_ORDER_SUSPECT, QString::fromLatin1(c.value),
                                        QStringLiteral("8,000"));
        // The whole list is compared: the right order must bring no message at all, the wrong one
        // exactly this message.
        EXPECT_EQ(prompts.shown, c.doubted ? std::vector<QString>{doubt} : std::vector<QString>{})
            << c.order;
        EXPECT_EQ(result->toolTip(), c.doubted ? doubt : QString());
    }
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself to have the dialog react.
    dlg->Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->setCurrentIndex(1);
    emit dlg->Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->activated(1);
    EXPECT_TRUE(result->text().isEmpty()); // an answer over TCP says nothing of RTU
    EXPECT_FALSE(note->isVisible());
    dlg->Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->setCurrentIndex(0);
    emit dlg->Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->activated(0);
    dlg->Item<QPushButton>(IDC_MODBUS_TEST)->click();
    EXPECT_FALSE(result->text().isEmpty());
    Pick(IDC_RADIO_SERIAL);
    EXPECT_TRUE(result->text().isEmpty());
    EXPECT_FALSE(note->isVisible());
    SaveModbusSettings(tagModbusInfo());
}

TEST_F(CommSetting, CommunicateKeepsTheAcceptedLink) {
    StartSim({});
    auto main = MakeStartedDialog();
    // Queued beforehand, because OnBnClickedCommunicate returns only when its modal dialog closes.
    // The lambda runs in that dialog's event loop, fills it in and presses OK.
    QTimer::singleShot(0, [this] {
        auto* dialog = dynamic_cast<CCommSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // This dialog belongs to the main window, so the fixture's Pick and AimAtSimulator, which
        // act on dlg, cannot be used on it.
        dialog->Item<QRadioButton>(IDC_RADIO_ETHERNET)->click();
        dialog->m_ipAddress->SetAddress(INADDR_LOOPBACK);
        dialog->Item<QLineEdit>(IDC_EDIT_NET_PORT)->setText(QString::number(sim.TcpPort()));
        dialog->Item<QPushButton>(IDOK)->click();
    });
    main->OnBnClickedCommunicate();
    EXPECT_EQ(main->StateFields().nInterface, INTERFACE_ETHERNET);
    EXPECT_EQ(main->StateFields().serialInfo.nNetPort, sim.TcpPort());
    EXPECT_EQ(main->StateFields().serialInfo.dwIPAddress, std::int32_t(htonl(INADDR_LOOPBACK)));
    main->OnBnClickedRun(); // the next run goes over that link
    EXPECT_TRUE(main->IsRunning()) << CCommunicater::LastError();
    main->OnBnClickedRun();
}

// Pictures of the dialog with each link type, in both languages, under build/screenshots.
TEST_F(CommSetting, Screens) {
    StartSim({"--serial", "COM2", "--usb", "USB0"});
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    info.nComPort = 2;
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        // The language is set before Open, so that each dialog is built in it.
        SetUiLanguage(lang);
        for (int link : {INTERFACE_SERIAL, INTERFACE_ETHERNET, INTERFACE_USB, INTERFACE_MODBUS}) {
            linkType = link;
            Open();
            // The link type indexes the list of names, so the four INTERFACE_ values must run from
            // 0 to 3 in the order serial, ethernet, usb, modbus.
            const QString name = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/comm_dialog_%1_%2.png")
                                     .arg(QStringList{"serial", "ethernet", "usb", "modbus"}[link],
                                          lang == LANGID_CHINESE ? "zh" : "en");
            EXPECT_TRUE(dlg->grab().toImage().save(name));
        }
        // The result of a search, both of its lines.
        linkType = INTERFACE_SERIAL;
        Open();
        PickPort("COM2");
        dlg->Item<QPushButton>(IDC_TEST)->click();
        // The label must be at least as tall as its text asks for, or the second line of the
        // result would be cut off. This is checked in both languages.
        auto* label = dlg->Item<QLabel>(IDC_LABEL_PROGRESS);
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        EXPECT_TRUE(dlg->grab().toImage().save(
            QStringLiteral(KESTRACE_SCREENSHOT_DIR "/comm_dialog_found_%1.png")
                .arg(lang == LANGID_CHINESE ? "zh" : "en")));
    }
    // The language outlives the fixture; a test that does not set it for itself would otherwise
    // run in Chinese.
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
