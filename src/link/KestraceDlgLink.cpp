// The element write reaches the PLC as a one-entry address map; the Communicate button opens
// the link settings. The Write button arrives with its own change.

#include "ui/KestraceDlg.h"

#include "lib/support/SoftAddrMap.h"
#include "ui/CommSettingDlg.h"

void CKestraceDlg::OnBnClickedWrite() {}

int CKestraceDlg::DoWriteElem() {
    CSoftAddrMap map;
    map.SetAt(CSoftAddrMap::MakeKey(m_nWriteType, m_strWriteAddr),
              new tagSoftAddr(m_strWriteAddr, m_strWriteValue, m_nWriteType));
    map.OctToDec();
    return CCommunicater::OscilloWriteElem(&map) == 1 ? 1 : 0;
}

void CKestraceDlg::OnBnClickedCommunicate() {
    tagSerialInfo info = m_serialInfo;
    int linkType = m_nInterface;
    CCommSettingDlg dialog(&info, &linkType);
    if (dialog.exec() == QDialog::Accepted) {
        m_serialInfo = info;
        m_nInterface = linkType;
    }
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
}
