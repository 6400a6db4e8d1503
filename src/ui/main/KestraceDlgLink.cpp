// SPDX-License-Identifier: GPL-3.0-or-later
// The element write (directly, or through the sampling worker while a run is active) reaches
// the PLC as a one-entry address map; the Communicate button opens the link settings.

#include "ui/main/KestraceDlg.h"

#include "lib/support/SoftAddrMap.h"
#include "link/ElemWriteRules.h"
#include "link/ModbusSettings.h"
#include "platform/win/PostMessage.h"
#include "ui/CommSettingDlg.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QComboBox>
#include <QLineEdit>

void CKestraceDlg::OnBnClickedWrite() {
    m_strAddress = Item<QLineEdit>(IDC_EDIT_ADDRESS)->text();
    m_strValue = Item<QLineEdit>(IDC_EDIT_VALUE)->text();
    m_nTypeIndex = Item<QComboBox>(IDC_COMBO_TYPE)->currentIndex();
    if (m_bWriting || m_bWritePending.load(std::memory_order_acquire)) {
        return; // one write at a time
    }
    m_bWriting = 1;
    // The worker reads these only after it has seen m_bWritePending set, and it is clear here.
    m_strWriteAddr = m_strAddress.trimmed().toUpper();
    m_strWriteValue = m_strValue.trimmed();
    m_nWriteType = WriteTypeOfIndex(m_nTypeIndex);
    QString letters;
    if (m_nInterface == INTERFACE_MODBUS) {
        m_nWriteType = ModbusWriteType(m_strWriteAddr, m_nWriteType);
    } else if (CheckWriteElem(m_strAddress, letters)) {
        m_nWriteType = WriteTypeForFamily(letters, m_nWriteType);
    } else {
        m_nWriteType = EnumGCMDataType(0);
    }
    if (m_strWriteAddr.isEmpty() || m_strWriteValue.isEmpty() || m_nWriteType == 0) {
        m_bWriting = 0;
        if (m_nInterface == INTERFACE_MODBUS && !m_strWriteAddr.isEmpty() &&
            !m_strWriteValue.isEmpty()) {
            // A PLC element name means nothing to a Modbus device: say which names it takes.
            ResMessageBoxText(this, ResFormat(IDS_MODBUS_WRITE_NAME, m_strWriteAddr));
        }
        return; // a PLC link writes nothing and says nothing
    }
    m_strWriteValue = WriteValueText(m_strWriteValue, m_nWriteType);
    if (m_bRunning) {
        m_bWritePending.store(1,
                              std::memory_order_release); // the worker writes before its next poll
        m_bWriting = 0;
        return;
    }
    if (!DoWriteElem()) {
        PostMessage(this, WM_MONITOR_NOTIFY, NOTIFY_STATUS, STATUS_WRITE_FAILED);
    }
    m_bWriting = 0;
}

int CKestraceDlg::DoWriteElem() {
    CSoftAddrMap map;
    map.SetAt(CSoftAddrMap::MakeKey(m_nWriteType, m_strWriteAddr),
              new tagSoftAddr(m_strWriteAddr, m_strWriteValue, m_nWriteType));
    map.OctToDec();
    if (CCommunicater::OscilloWriteElem(&map) != 1) {
        m_faultWrite.Keep(CCommunicater::LastFault());
        return 0;
    }
    return 1;
}

void CKestraceDlg::OnBnClickedCommunicate() {
    tagSerialInfo info = m_serialInfo;
    int linkType = m_nInterface;
    CCommSettingDlg dialog(&info, &linkType);
    if (dialog.exec() == QDialog::Accepted) {
        m_serialInfo = info;
        m_nInterface = linkType;
        JournalFields();
    }
    HandLinkToLibrary();
}

void CKestraceDlg::HandLinkToLibrary() {
    CCommunicater::SetInterface(m_nInterface);
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
    // A Modbus link's unit, word order and mode live in the application's settings.
    const tagModbusInfo modbus = LoadModbusSettings();
    CCommunicater::SetModbusCfg(&modbus);
}
