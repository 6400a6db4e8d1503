// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommSettingDlg.h"

#include "lib/communicater/SerialPortMap.h"
#include "lib/communicater/modbus/ModbusElement.h"
#include "lib/support/Delay.h"
#include "link/CommSettingRules.h"
#include "link/ModbusSettings.h"
#include "link/ModbusWordOrder.h"
#include "platform/win/IpAddressCtrl.h"
#include "platform/win/WaitCursor.h"
#include "ui/LinkFaultText.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/Images.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <arpa/inet.h>

namespace {

// Lets the user choose, try and accept one of four links: serial, Ethernet, USB or Modbus.
// OnInitDialog fills the lists, LoadFromSettings brings in the settings in force, and UpdateData
// moves values between members and controls. The dialog works on the caller's own settings and
// interface number and on the state of CCommunicater, so failed attempts and Cancel have things to
// put back. OK closes the port, waits, opens the chosen link and ends the dialog only when the PLC
// answers. While the serial search runs, m_bTesting makes the button handlers return early.
constexpr int kLinkRadios[] = {IDC_RADIO_SERIAL, IDC_RADIO_ETHERNET, IDC_RADIO_USB,
                               IDC_RADIO_MODBUS};
// The place of IDC_RADIO_MODBUS in kLinkRadios. m_nLinkType holds such a place (0 serial, 1
// Ethernet, 2 USB) and OnLinkTypeClicked passes it on as the interface number, so the order of the
// radios must agree with the INTERFACE_ values.
constexpr int kModbusLinkType = 3;
// The format list of the Modbus group, in its order.
constexpr struct {
    int nDataBits, nParity, nStopBits;
} kModbusFormats[] = {{8, 0, 1}, {8, 2, 1}, {8, 1, 1}, {8, 0, 2}};
constexpr double kSettleSeconds = 0.1; // after closing a port, before opening the next

// Why no port could be chosen: the list is empty because none was found.
QString NoPortsCause(int nCauseId, const QComboBox* list) {
    // With entries in the list the user has merely not picked one, and no cause is given.
    return list->count() == 0 ? ResFormat(nCauseId, CSerialPortMap::DeviceDir()) : QString();
}

} // namespace

// Both pointers are kept and written through while the dialog is in use, so what they point to
// must outlive it. The interface found here is remembered for OnCancel.
CCommSettingDlg::CCommSettingDlg(tagSerialInfo* pSerialInfo, int* pInterface, QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_COMM_SETTING), pParent), m_pSerialInfo(pSerialInfo),
      m_pInterface(pInterface), m_comboBaud(Item<QComboBox>(IDC_COMBO_BAUDRATE)),
      m_ipAddress(Item<CIpAddressCtrl>(IDC_IPADDRESS)),
      m_comboPeer(Item<QComboBox>(IDC_COMBO_PEER)), m_comboUSB(Item<QComboBox>(IDC_COMBO_USB)),
      m_modbus(LoadModbusSettings()), m_nInterfaceAtOpen(*pInterface) {
    const QWidget* slot = GetDlgItem(IDC_COMBO_COMPORT);
    // Taken from the template's list before ReplaceDlgItem puts m_comboPort in its place.
    m_comboPort.setMaxVisibleItems(static_cast<const QComboBox*>(slot)->maxVisibleItems());
    ReplaceDlgItem(IDC_COMBO_COMPORT, &m_comboPort);
    ConnectMessageMap();
}

void CCommSettingDlg::ConnectMessageMap() {
    for (int id : kLinkRadios) {
        // `clicked` comes from the user and not from setChecked, so UpdateData(false) can set the
        // radios without running the handler again. `activated` serves the lists below in the same
        // way.
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { OnLinkTypeClicked(); });
    }
    connect(m_comboPeer, qOverload<int>(&QComboBox::activated), this,
            [this] { OnSelchangePeerDevice(); });
    // Refilling at each opening shows a port plugged in meanwhile, but it also drops the current
    // selection.
    connect(&m_comboPort, &CBitmapCombo::DropDown, this, [this] { EnumSerialPorts(); });
    connect(Item<QPushButton>(IDC_TEST), &QPushButton::clicked, this,
            [this] { OnBnClickedTest(); });
    connect(Item<QCheckBox>(IDC_CHECK_HIGH_DELAY), &QCheckBox::clicked, this,
            [this] { OnHighDelayClicked(); });
    connect(Item<QComboBox>(IDC_COMBO_MODBUS_MODE), qOverload<int>(&QComboBox::activated), this,
            [this] {
                ClearTestResults(); // an answer over TCP says nothing of the serial line
                EnableLinkControls();
            });
    connect(Item<QPushButton>(IDC_MODBUS_TEST), &QPushButton::clicked, this,
            [this] { OnBnClickedModbusTest(); });
    // The port's device path shows as the list's tooltip.
    connect(&m_comboPort, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        m_comboPort.setToolTip(i >= 0 ? m_comboPort.itemData(i, Qt::ToolTipRole).toString()
                                      : QString());
    });
}

void CCommSettingDlg::showEvent(QShowEvent* e) {
    CTemplateDialog::showEvent(e);
    // A dialog can be shown more than once; the lists must be filled only the first time, or their
    // items would be added again.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

// The order matters. The lists are filled before LoadFromSettings selects in them, and
// UpdateData(false) puts the members into the controls before OnLinkTypeClicked reads the controls
// back.
void CCommSettingDlg::OnInitDialog() {
    m_comboPeer->addItem(LoadResString(IDS_PEER_MAIN_MODULE));
    m_comboPeer->addItem(LoadResString(IDS_PEER_ETHERNET_MODULE));
    m_bTesting = 0;
    // A stored time-out of 0 stands for the high delay option being off.
    if (m_pSerialInfo->nTimeout != 0) {
        m_bHighDelay = 1;
        m_nTimeout = std::uint32_t(m_pSerialInfo->nTimeout);
    }
    GetDlgItem(IDC_EDIT_TIMEOUT)->setEnabled(m_bHighDelay != 0);
    m_comboPeer->setEnabled(false);
    m_nPeerDevice = 0;
    EnumSerialPorts();
    // A fallback for a rate that is not in the list: ShowBaudRate then leaves this selection
    // alone.
    if (m_comboBaud->count() > 1) {
        m_comboBaud->setCurrentIndex(1);
    }
    ShowBaudRate(m_pSerialInfo->nBaudRate); // the rate the link runs at, not the list's 2400
    auto* order = Item<QComboBox>(IDC_COMBO_WORD_ORDER);
    order->addItem(LoadResString(IDS_MODBUS_WORD_HIGH_FIRST));
    order->addItem(LoadResString(IDS_MODBUS_WORD_LOW_FIRST));
    order->setCurrentIndex(m_modbus.bLowWordFirst ? 1 : 0);
    Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->setCurrentIndex(m_modbus.bRtu ? 1 : 0);
    Item<QLineEdit>(IDC_EDIT_MODBUS_UNIT)->setText(QString::number(m_modbus.nUnit));
    auto* format = Item<QComboBox>(IDC_COMBO_MODBUS_FORMAT);
    // Stays selected when the serial settings match none of the listed formats.
    format->setCurrentIndex(0);
    for (int i = 0; i < int(std::size(kModbusFormats)); ++i) {
        const auto& f = kModbusFormats[i];
        if (f.nDataBits == m_pSerialInfo->nDataBits && f.nParity == m_pSerialInfo->nParity &&
            f.nStopBits == m_pSerialInfo->nStopBits) {
            format->setCurrentIndex(i);
        }
    }
    // The note must exist before OnLinkTypeClicked, whose EnableLinkControls shows or hides it.
    PlaceModbusHostNote();
    LoadFromSettings();
    UpdateData(false);
    OnLinkTypeClicked();
    // For Modbus the port came from the settings; the handler would overwrite it with a port of
    // the PLC protocol.
    if (m_nLinkType != kModbusLinkType) {
        OnSelchangePeerDevice();
    }
}

// False copies the members to the controls, true the controls to the members. Only a bad time-out
// makes it return false, and by then the link type, peer device, port and high delay have been
// taken over, while m_nTimeout keeps its value. Some callers rely on this and ignore the result.
bool CCommSettingDlg::UpdateData(bool bSaveAndValidate) {
    auto* group = Item<QRadioButton>(IDC_RADIO_SERIAL)->group();
    auto* port = Item<QLineEdit>(IDC_EDIT_NET_PORT);
    auto* progress = Item<QLabel>(IDC_LABEL_PROGRESS);
    auto* highDelay = Item<QCheckBox>(IDC_CHECK_HIGH_DELAY);
    auto* timeout = Item<QLineEdit>(IDC_EDIT_TIMEOUT);
    if (!bSaveAndValidate) {
        // An exclusive group does not let its checked button be unchecked, which is needed when
        // m_nLinkType is -1 and while the check moves from one radio to another.
        group->setExclusive(false);
        for (int i = 0; i < int(std::size(kLinkRadios)); ++i) {
            Item<QRadioButton>(kLinkRadios[i])->setChecked(i == m_nLinkType);
        }
        group->setExclusive(true);
        m_comboPeer->setCurrentIndex(m_nPeerDevice);
        port->setText(QString::number(m_nNetPort));
        progress->setText(m_strProgress);
        FitProgressLabel(progress);
        highDelay->setChecked(m_bHighDelay != 0);
        timeout->setText(QString::number(m_nTimeout));
        return true;
    }
    m_nLinkType = -1;
    for (int i = 0; i < int(std::size(kLinkRadios)); ++i) {
        if (Item<QRadioButton>(kLinkRadios[i])->isChecked()) {
            m_nLinkType = i;
        }
    }
    m_nPeerDevice = m_comboPeer->currentIndex();
    // Text that is not a number gives 0 here; ReadModbusControls checks the port itself for
    // Modbus.
    m_nNetPort = port->text().toInt();
    m_bHighDelay = highDelay->isChecked() ? 1 : 0;
    bool ok = false;
    const std::uint32_t value = timeout->text().trimmed().toUInt(&ok);
    if (!ok) {
        // Not an unsigned number: the edit takes the focus with its text selected.
        timeout->setFocus();
        timeout->selectAll();
        return false;
    }
    m_nTimeout = value;
    return true;
}

void CCommSettingDlg::FitProgressLabel(QLabel* label) {
    // The search's result has two lines; in the wider Chinese font they need more than the
    // template's height, so the label grows about its middle (and back) as its text asks.
    if (!m_rectProgress.isValid()) {
        // The geometry at the first call is kept, and each later call starts from it, so that
        // growth does not add up and a short text gets the first size back.
        m_rectProgress = label->geometry();
    }
    QRect rect = m_rectProgress;
    const int wanted = label->sizeHint().height();
    if (wanted > rect.height()) {
        // An odd excess is split without losing a pixel: for a height of 20 and a wanted 33 the
        // top moves up 6 and the bottom down 7.
        rect.adjust(0, -(wanted - rect.height()) / 2, 0, (wanted - rect.height() + 1) / 2);
    }
    label->setGeometry(rect);
}

void CCommSettingDlg::EnumSerialPorts() {
    // The list is cleared before the bitmaps, since its items point to bitmaps that m_listBitmaps
    // owns.
    m_comboPort.clear();
    m_listBitmaps.clear();
    const QImage plug = LoadResImage(IDB_SERIAL);
    for (const tagPortEntry& entry : CSerialPortMap::ListSerial()) {
        auto bitmap = std::make_unique<CCISBitmap>();
        bitmap->Attach(plug);
        const int index = m_comboPort.AddBitmap(bitmap.get(), entry.strName);
        m_comboPort.setItemData(index, entry.strPath, Qt::ToolTipRole);
        // Moving the unique_ptr leaves the bitmap at its address, so the pointer given to
        // AddBitmap stays valid.
        m_listBitmaps.push_back(std::move(bitmap));
    }
    m_comboPort.setCurrentIndex(-1); // no selection until the user picks a port
}

// Selects what belongs to the interface in force and sets m_nLinkType to match. It changes some
// controls directly and others only through their members, which show after the next
// UpdateData(false).
void CCommSettingDlg::LoadFromSettings() {
    switch (*m_pInterface) {
    case INTERFACE_SERIAL: {
        // The settings hold a bare number, the list holds names: 3 is looked for as "COM3" in any
        // letter case. Without a match the selection is left as it is.
        const QString name = QStringLiteral("COM%1").arg(m_pSerialInfo->nComPort);
        for (int i = 0; i < m_comboPort.count(); ++i) {
            if (m_comboPort.itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
                m_comboPort.setCurrentIndex(i);
                break;
            }
        }
        m_nLinkType = 0;
        break;
    }
    case INTERFACE_ETHERNET:
        m_ipAddress->SetAddress(ntohl(std::uint32_t(m_pSerialInfo->dwIPAddress)));
        m_nNetPort = m_pSerialInfo->nNetPort;
        m_nLinkType = 1;
        m_nPeerDevice = PeerDeviceOfPort(m_pSerialInfo->nNetPort);
        break;
    case INTERFACE_USB: {
        // Counted afresh on each load, so the list matches the devices present now.
        const int count = CCommunicater::GetUSBCount();
        m_comboUSB->clear();
        for (int i = 0; i < count; ++i) {
            m_comboUSB->addItem(QStringLiteral("USB%1").arg(i));
        }
        // An index beyond the devices present leaves the list without a selection.
        m_comboUSB->setCurrentIndex(m_pSerialInfo->nUSBIndex < count ? m_pSerialInfo->nUSBIndex
                                                                     : -1);
        m_nLinkType = 2;
        break;
    }
    case INTERFACE_MODBUS: {
        m_ipAddress->SetAddress(ntohl(std::uint32_t(m_pSerialInfo->dwIPAddress)));
        // The PLC protocol's ports mean nothing to a Modbus device.
        const int port = m_pSerialInfo->nNetPort;
        m_nNetPort =
            port == PortOfPeerDevice(0) || port == PortOfPeerDevice(1) ? kModbusTcpPort : port;
        // Written straight to the edit, because OnLinkTypeClicked calls this method without an
        // UpdateData(false) after it.
        Item<QLineEdit>(IDC_EDIT_NET_PORT)->setText(QString::number(m_nNetPort));
        const QString name = QStringLiteral("COM%1").arg(m_pSerialInfo->nComPort);
        for (int i = 0; i < m_comboPort.count(); ++i) {
            if (m_comboPort.itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
                m_comboPort.setCurrentIndex(i);
                break;
            }
        }
        ShowBaudRate(m_pSerialInfo->nBaudRate);
        m_nLinkType = kModbusLinkType;
        break;
    }
    // An unknown interface leaves m_nLinkType and the controls unchanged.
    default:
        break;
    }
}

// The text must match exactly; a rate missing from the list leaves the selection alone.
void CCommSettingDlg::ShowBaudRate(int nRate) {
    const int item = m_comboBaud->findText(QString::number(nRate));
    if (item >= 0) {
        m_comboBaud->setCurrentIndex(item);
    }
}

bool CCommSettingDlg::IsModbusRtu() const {
    // Entry 1 is RTU, as OnInitDialog selects it from bRtu.
    return Item<QComboBox>(IDC_COMBO_MODBUS_MODE)->currentIndex() == 1;
}

// Derives the state of the controls from m_nLinkType and the Modbus mode list, so it has to run
// after either changes. Modbus over RTU shares the port list with the serial link, and over TCP
// the address and port with Ethernet.
void CCommSettingDlg::EnableLinkControls() {
    const bool modbus = m_nLinkType == kModbusLinkType;
    const bool rtu = modbus && IsModbusRtu();
    const bool tcp = modbus && !rtu;
    const bool serial = m_nLinkType == 0;
    const bool ethernet = m_nLinkType == 1;
    m_comboPort.setEnabled(serial || rtu);
    m_comboBaud->setEnabled(rtu); // the search sets it for the PLC protocol
    GetDlgItem(IDC_TEST)->setEnabled(serial);
    m_ipAddress->setEnabled(ethernet || tcp);
    if (!ethernet) {
        m_comboPeer->setEnabled(false);
    }
    auto* port = Item<QLineEdit>(IDC_EDIT_NET_PORT);
    port->setEnabled(ethernet || tcp);
    port->setReadOnly(!tcp); // the PLC protocol's port follows the peer device
    m_comboUSB->setEnabled(m_nLinkType == 2);
    for (int id : {IDC_COMBO_MODBUS_MODE, IDC_EDIT_MODBUS_UNIT, IDC_COMBO_WORD_ORDER,
                   IDC_MODBUS_TEST, IDC_LABEL_MODBUS_RESULT}) {
        GetDlgItem(id)->setEnabled(modbus);
    }
    GetDlgItem(IDC_COMBO_MODBUS_FORMAT)->setEnabled(rtu);
    if (m_labelModbusHost) {
        m_labelModbusHost->setVisible(tcp);
    }
}

void CCommSettingDlg::PlaceModbusHostNote() {
    const QRect ip = m_ipAddress->geometry();
    const QRect port = GetDlgItem(IDC_EDIT_NET_PORT)->geometry();
    const QRect group = GetDlgItem(IDC_RADIO_MODBUS)->geometry(); // its left edge, the groups'
    m_labelModbusHost = new QLabel(LoadResString(IDS_MODBUS_TCP_HOST), this);
    m_labelModbusHost->setWordWrap(true);
    const int left = ip.right() + ip.height() / 2;
    // The right margin equals the left margin of the groups: in a dialog 400 wide with groups at
    // 10 and the note at 200, the note is 190 wide and ends 10 before the edge.
    m_labelModbusHost->setGeometry(left, ip.top(), width() - group.left() - left,
                                   port.bottom() - ip.top());
    m_labelModbusHost->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_labelModbusHost->hide();
}

void CCommSettingDlg::ClearTestResults() {
    auto* result = Item<QLabel>(IDC_LABEL_MODBUS_RESULT);
    result->clear();
    result->setToolTip(QString());
    // The member is cleared with the label, or the next UpdateData(false) would bring the old text
    // back.
    m_strProgress.clear();
    Item<QLabel>(IDC_LABEL_PROGRESS)->clear();
}

// Writes only to the two structs passed in, so callers hand over copies and a rejected entry
// leaves the settings alone. RTU fills in the serial fields, TCP the address and port; the other
// fields keep what the caller put there. When it returns false, the user has already been told
// why.
bool CCommSettingDlg::ReadModbusControls(tagSerialInfo& info, tagModbusInfo& modbus) {
    modbus.bRtu = IsModbusRtu() ? 1 : 0;
    modbus.bLowWordFirst = Item<QComboBox>(IDC_COMBO_WORD_ORDER)->currentIndex() == 1 ? 1 : 0;
    bool unitOk = false;
    auto* unit = Item<QLineEdit>(IDC_EDIT_MODBUS_UNIT);
    modbus.nUnit = unit->text().trimmed().toInt(&unitOk);
    // The check gets the whole struct, so the mode is filled in before it.
    if (!unitOk || !IsValidModbusUnit(modbus)) {
        ResMessageBox(this, IDS_BAD_MODBUS_SETTING);
        unit->setFocus();
        unit->selectAll();
        return false;
    }
    if (modbus.bRtu) {
        if (m_comboPort.currentText().isEmpty()) {
            ResMessageBoxDetail(this, IDS_SELECT_SERIAL_PORT,
                                NoPortsCause(IDS_CAUSE_NO_SERIAL_PORTS, &m_comboPort));
            return false;
        }
        info.nComPort = NumberAfterPrefix(&m_comboPort);
        info.nBaudRate = m_comboBaud->currentText().toInt();
        const auto& f =
            kModbusFormats[std::max(0, Item<QComboBox>(IDC_COMBO_MODBUS_FORMAT)->currentIndex())];
        info.nDataBits = f.nDataBits;
        info.nParity = f.nParity;
        info.nStopBits = f.nStopBits;
        return true;
    }
    auto* port = Item<QLineEdit>(IDC_EDIT_NET_PORT);
    bool portOk = false;
    const int number = port->text().trimmed().toInt(&portOk);
    if (!portOk || number < 1 || number > 65535) {
        ResMessageBox(this, IDS_BAD_MODBUS_SETTING);
        port->setFocus();
        port->selectAll();
        return false;
    }
    std::uint32_t address = 0;
    m_ipAddress->GetAddress(address);
    info.dwIPAddress = std::int32_t(htonl(address));
    info.nNetPort = number;
    return true;
}

// Tries the Modbus settings in the controls without accepting them: the library gets copies for
// the probe and the settings in force again at the end.
void CCommSettingDlg::OnBnClickedModbusTest() {
    if (m_bTesting) {
        return;
    }
    tagSerialInfo info = *m_pSerialInfo;
    tagModbusInfo modbus;
    if (!ReadModbusControls(info, modbus)) {
        return;
    }
    auto* result = Item<QLabel>(IDC_LABEL_MODBUS_RESULT);
    CWaitCursor wait;
    CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
    CCommunicater::SetModbusCfg(&modbus);
    // This also sets m_bInterfaceChanged, so a later Cancel returns to the interface of the
    // opening.
    SetLibraryInterface(INTERFACE_MODBUS);
    double ms = 0;
    int exception = 0;
    // A result of 1 means the device answered, and an exception is an answer too. Only exception 0
    // leads on to reading a value.
    if (CCommunicater::ModbusProbe(&ms, &exception) == 1) {
        const QString took = QString::number(ms, 'f', 1);
        const char* name = kestrace::link::ModbusExceptionName(exception);
        QString warning;
        result->setText(exception == 0 ? ModbusValueText(took, warning)
                                       : ResFormat(IDS_MODBUS_TEST_EXCEPTION, took, exception,
                                                   QString::fromLatin1(name ? name : "")));
        result->setToolTip(warning);
        if (!warning.isEmpty()) {
            ResMessageBoxText(this, warning);
        }
    } else {
        const kestrace::link::LinkFault fault = CCommunicater::LastFault();
        result->setText(LoadResString(IDS_MODBUS_TEST_FAILED) + QStringLiteral(": ") +
                        LinkFaultCause(fault));
        result->setToolTip(LinkFaultText(fault));
    }
    // The library keeps the settings it had until OK.
    const tagModbusInfo saved = LoadModbusSettings();
    CCommunicater::SetCommunicatCPPCfg(m_pSerialInfo, nullptr);
    CCommunicater::SetModbusCfg(&saved);
}

// Relies on the caller having given the library the settings under test. strWarning is set only
// when the word order looks doubtful and is otherwise left as passed.
QString CCommSettingDlg::ModbusValueText(const QString& strTook, QString& strWarning) const {
    // One read of both registers, so that a moving axis cannot tear the value.
    QString text;
    bool ok = false;
    if (CCommunicater::OscilloReadElem(QStringLiteral("HR0"), GCM_DINT, text) == 1) {
        const std::int32_t value = text.toInt(&ok);
        if (ok) {
            const bool lowFirst = Item<QComboBox>(IDC_COMBO_WORD_ORDER)->currentIndex() == 1;
            std::uint16_t words[2];
            // The value is split with the same order chosen in the list, to get back the two
            // registers that CheckWordOrder compares in both orders.
            kestrace::modbus::SplitWord(std::uint32_t(value),
                                        lowFirst ? kestrace::modbus::WordOrder::LowFirst
                                                 : kestrace::modbus::WordOrder::HighFirst,
                                        words);
            const tagWordOrderCheck check = CheckWordOrder(words[0], words[1], lowFirst);
            // A fixed locale groups the digits the same way everywhere: 1234567 shows as
            // 1,234,567. That makes the two readings easier to compare.
            const QLocale grouped(QLocale::English);
            if (check.bSuspect) {
                strWarning =
                    ResFormat(IDS_MODBUS_WORD_ORDER_SUSPECT, grouped.toString(check.nChosen),
                              grouped.toString(check.nOther));
            }
            return ResFormat(IDS_MODBUS_TEST_VALUE, strTook, grouped.toString(check.nChosen));
        }
    }
    return ResFormat(IDS_MODBUS_TEST_ANSWER, strTook); // HR0 alone: no DINT to show
}

void CCommSettingDlg::OnOkModbus() {
    tagSerialInfo& info = *m_pSerialInfo;
    tagSerialInfo tried = info;
    tagModbusInfo modbus;
    // Checked before the port is closed, so a bad entry leaves the running link untouched.
    if (!ReadModbusControls(tried, modbus)) {
        return;
    }
    CCommunicater::CloseCPPSerialPort();
    g_Delay(kSettleSeconds);
    const int remembered = *m_pInterface;
    const tagSerialInfo kept = info;
    SetLibraryInterface(INTERFACE_MODBUS);
    CCommunicater::SetModbusCfg(&modbus);
    // OpenAndAskThePlc opens with *m_pSerialInfo, so the new values must be in place before the
    // call; `kept` undoes this on failure.
    info = tried;
    if (OpenAndAskThePlc()) {
        *m_pInterface = INTERFACE_MODBUS;
        // Saved only after the PLC answered, which is why the failure path below can load the
        // previous settings again.
        SaveModbusSettings(modbus);
        ResMessageBox(this, IDS_MODBUS_OK);
        FinishOk();
        return;
    }
    // Read before the settings are put back, so that it describes this attempt and not a later
    // call.
    const QString cause = LinkFaultText(CCommunicater::LastFault());
    info = kept;
    const tagModbusInfo saved = LoadModbusSettings();
    CCommunicater::SetModbusCfg(&saved);
    SetLibraryInterface(remembered);
    ResMessageBoxDetail(this, IDS_MODBUS_FAILED, cause);
}

void CCommSettingDlg::OnLinkTypeClicked() {
    if (m_bTesting) {
        UpdateData(false); // the radios stay as they were while the search runs
        return;
    }
    const int before = m_nLinkType;
    // The result is not needed: the link type is read before the time-out is checked, so bad text
    // there does not stop the change of link.
    UpdateData(true);
    // Before the first choice m_nLinkType can be negative; there is no earlier link whose results
    // would need clearing.
    if (before >= 0 && m_nLinkType != before) {
        ClearTestResults(); // a result of another link type
    }
    EnableLinkControls();
    if (m_nLinkType >= 0 && *m_pInterface != m_nLinkType) {
        // The library follows the radio buttons at once.
        CCommunicater::CloseCPPSerialPort();
        *m_pInterface = m_nLinkType;
        SetLibraryInterface(m_nLinkType);
    }
    LoadFromSettings();
}

void CCommSettingDlg::OnSelchangePeerDevice() {
    Item<QLineEdit>(IDC_EDIT_NET_PORT)
        ->setText(QString::number(PortOfPeerDevice(m_comboPeer->currentIndex())));
}

void CCommSettingDlg::OnHighDelayClicked() {
    // The check box is read even when the time-out text is not a number, so the edit can still be
    // switched on or off.
    UpdateData(true);
    GetDlgItem(IDC_EDIT_TIMEOUT)->setEnabled(m_bHighDelay != 0);
}

int CCommSettingDlg::NumberAfterPrefix(const QComboBox* list) {
    const QString text = list->currentText();
    if (text.isEmpty()) {
        return -1;
    }
    // Both kinds of name have a prefix of three letters: "COM3" gives 3 and "USB0" gives 0.
    return text.mid(3).toInt();
}

// Tries the rows of the search table one after another on the serial port until the PLC answers.
// Success leaves the found rate and format in the caller's settings; failure restores them except
// for the port number.
void CCommSettingDlg::OnBnClickedTest() {
    if (m_bTesting) {
        return;
    }
    UpdateData(true);
    // Set before processEvents can deliver another click; each way out below has to clear it
    // again.
    m_bTesting = 1;
    CWaitCursor wait;
    SetLibraryInterface(INTERFACE_SERIAL); // the search is a serial one, whatever came before
    tagSerialInfo& info = *m_pSerialInfo;
    // The table is built from these settings, and they come back if no row gets an answer.
    const tagSerialInfo kept = info;
    info.nTimeout = TimeoutSetting(m_bHighDelay != 0, m_nTimeout);
    // With no port picked the search uses the port number already in the settings.
    if (!m_comboPort.currentText().isEmpty()) {
        info.nComPort = NumberAfterPrefix(&m_comboPort);
    }
    int tried = 0;
    kestrace::link::LinkFault lastFault;
    for (const tagSearchRow& row : BaudSearchTable(kept)) {
        info.nBaudRate = row.nBaudRate;
        info.nDataBits = row.nDataBits;
        info.nStopBits = row.nStopBits;
        info.nParity = row.nParity;
        m_strProgress = ResFormat(IDS_TEST_PROGRESS, info.nComPort, info.nBaudRate,
                                  ParityLetter(info.nParity), info.nDataBits, info.nStopBits);
        const QString rate = QString::number(row.nBaudRate);
        for (int i = 0; i < m_comboBaud->count(); ++i) {
            // Compares only the start of the text, and the first match wins.
            if (m_comboBaud->itemText(i).startsWith(rate)) {
                m_comboBaud->setCurrentIndex(i);
                break;
            }
        }
        UpdateData(false);
        // The search runs inside the click: the window shows each row and stays responsive
        // (OK, Cancel, the radios and Test are ignored until it ends).
        QCoreApplication::processEvents();
        CCommunicater::OpenCPPSerialPort(&info);
        std::uint8_t probe = 0;
        std::vector<std::uint8_t> reply;
        ++tried;
        // Anything but 1 counts as no answer; the fault is kept, so the one of the last row tried
        // is reported.
        if (CCommunicater::TestBauteRate(&probe, row.nWaitMs, &reply, nullptr, EXECUTE_MODE_WAIT,
                                         COMMAND_LEVEL_NORMAL) != 1) {
            lastFault = CCommunicater::LastFault();
            continue;
        }
        // When ApplyFormatByte accepts the first byte of the reply, the port is opened again with
        // the settings now in `info`. An empty reply leaves those of the row.
        if (!reply.empty() && ApplyFormatByte(reply.front(), info)) {
            CCommunicater::OpenCPPSerialPort(&info);
        }
        m_bTesting = 0;
        m_strProgress = ResFormat(IDS_TEST_SUCCESS, info.nBaudRate, ParityLetter(info.nParity),
                                  info.nDataBits, info.nStopBits);
        UpdateData(false);
        return;
    }
    m_strProgress = LoadResString(IDS_TEST_FAILED_PROGRESS);
    UpdateData(false);
    kestrace::link::LinkFault where = lastFault;
    where.error = kestrace::link::LinkError::None; // the port line alone
    QString cause = LinkFaultText(where);
    // The newline is added only when there is a port line to separate from the cause.
    cause += (cause.isEmpty() ? QString() : QStringLiteral("\n")) +
             ResFormat(IDS_CAUSE_NO_FORMAT, tried, LinkFaultCause(lastFault));
    ResMessageBoxDetail(this, IDS_TEST_FAILED, cause);
    const std::int32_t port = info.nComPort; // the chosen port stays
    info = kept;
    info.nComPort = port;
    ShowBaudRate(info.nBaudRate); // back at the rate in force, not the last one tried
    *m_pInterface = INTERFACE_SERIAL;
    m_bTesting = 0;
}

// Each link type opens and asks the PLC before FinishOk; any failure shows its cause and leaves
// the dialog open for another try.
void CCommSettingDlg::OnOK() {
    if (m_bTesting) {
        return;
    }
    if (!UpdateData(true)) {
        // What the platform says of a box that wants an unsigned number; the box keeps focus.
        ResMessageBox(this, IDS_BAD_UNSIGNED);
        auto* timeout = Item<QLineEdit>(IDC_EDIT_TIMEOUT);
        timeout->setFocus();
        timeout->selectAll();
        return;
    }
    CWaitCursor wait;
    tagSerialInfo& info = *m_pSerialInfo;
    switch (m_nLinkType) {
    case 0: {
        CCommunicater::CloseCPPSerialPort();
        // CloseCPPSerialPort comes first in each case, and the pause gives the port time to settle
        // before it is opened again.
        g_Delay(kSettleSeconds);
        if (m_comboPort.currentText().isEmpty()) {
            ResMessageBoxDetail(this, IDS_SELECT_SERIAL_PORT,
                                NoPortsCause(IDS_CAUSE_NO_SERIAL_PORTS, &m_comboPort));
            return;
        }
        info.nComPort = NumberAfterPrefix(&m_comboPort);
        SetLibraryInterface(INTERFACE_SERIAL);
        if (OpenAndAskThePlc()) {
            *m_pInterface = INTERFACE_SERIAL;
            ResMessageBox(this, IDS_SERIAL_OPEN_OK);
            FinishOk();
            return;
        }
        ResMessageBoxDetail(this, IDS_SERIAL_OPEN_FAILED,
                            LinkFaultText(CCommunicater::LastFault()) + QLatin1Char('\n') +
                                ResFormat(IDS_CAUSE_SERIAL_TRIED, info.nBaudRate, info.nDataBits,
                                          ParityLetter(info.nParity), info.nStopBits));
        return;
    }
    case 1: {
        std::uint32_t address = 0;
        m_ipAddress->GetAddress(address);
        CCommunicater::CloseCPPSerialPort();
        g_Delay(kSettleSeconds);
        const int remembered = *m_pInterface;
        SetLibraryInterface(INTERFACE_ETHERNET);
        // Address and port are kept one by one, since this case changes nothing else in the
        // settings.
        const std::int32_t oldAddress = info.dwIPAddress;
        const std::int32_t oldPort = info.nNetPort;
        info.dwIPAddress = std::int32_t(htonl(address));
        info.nNetPort = m_nNetPort;
        if (OpenAndAskThePlc()) {
            *m_pInterface = INTERFACE_ETHERNET;
            ResMessageBox(this, IDS_ETHERNET_OK);
            FinishOk();
            return;
        }
        // Taken before the interface is put back, so it still belongs to the failed attempt.
        const QString cause = LinkFaultText(CCommunicater::LastFault());
        info.dwIPAddress = oldAddress;
        info.nNetPort = oldPort;
        SetLibraryInterface(remembered);
        ResMessageBoxDetail(this, IDS_ETHERNET_FAILED, cause);
        return;
    }
    case 2: {
        if (m_comboUSB->currentText().isEmpty()) {
            ResMessageBoxDetail(this, IDS_SELECT_USB_PORT,
                                NoPortsCause(IDS_CAUSE_NO_USB_PORTS, m_comboUSB));
            return;
        }
        info.nUSBIndex = NumberAfterPrefix(m_comboUSB);
        CCommunicater::CloseCPPSerialPort();
        g_Delay(kSettleSeconds);
        const int remembered = *m_pInterface;
        SetLibraryInterface(INTERFACE_USB);
        if (!OpenAndAskThePlc()) {
            const QString cause = LinkFaultText(CCommunicater::LastFault());
            SetLibraryInterface(remembered);
            ResMessageBoxDetail(this, IDS_USB_FAILED, cause);
            return;
        }
        *m_pInterface = INTERFACE_USB;
        ResMessageBox(this, IDS_USB_OK);
        FinishOk();
        return;
    }
    case kModbusLinkType:
        OnOkModbus();
        return;
    // With no radio checked m_nLinkType is -1, and OK leaves the dialog open.
    default:
        return;
    }
}

// Opening a port does not prove that a PLC is there, so its state is asked for as well; the state
// itself is not used. Callers fill *m_pSerialInfo and set the interface first, and read LastFault
// after a false.
bool CCommSettingDlg::OpenAndAskThePlc() {
    if (CCommunicater::OpenCPPSerialPort(m_pSerialInfo) == 0) {
        return false;
    }
    EnumGCMState state = GCM_STATE_UNKNOWN;
    if (CCommunicater::GetGCMState(&state, nullptr, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL) == 1) {
        return true;
    }
    CCommunicater::CloseCPPSerialPort(); // open, but the PLC did not answer
    return false;
}

// The time-out from the controls is stored here, once a link has been accepted. The base class is
// called by name, since this class's own OnOK would start connecting again.
void CCommSettingDlg::FinishOk() {
    m_pSerialInfo->nTimeout = TimeoutSetting(m_bHighDelay != 0, m_nTimeout);
    CTemplateDialog::OnOK();
}

// Changes the library's interface and notes it for OnCancel. The caller's *m_pInterface is not
// touched here; the methods that accept a link set it themselves.
void CCommSettingDlg::SetLibraryInterface(int nType) {
    CCommunicater::SetInterface(nType);
    m_bInterfaceChanged = true;
}

void CCommSettingDlg::OnCancel() {
    if (m_bTesting) {
        return;
    }
    // Without a change the port is left alone, so a look at the dialog does not interrupt a
    // running link.
    if (m_bInterfaceChanged) {
        // Cancel leaves the link as it was when the dialog opened.
        CCommunicater::CloseCPPSerialPort();
        CCommunicater::SetInterface(m_nInterfaceAtOpen);
        *m_pInterface = m_nInterfaceAtOpen;
    }
    CTemplateDialog::OnCancel();
}
