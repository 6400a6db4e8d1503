// The element write reaches the PLC as a one-entry address map. The Write button and the link
// settings dialog arrive with their own changes.

#include "ui/KestraceDlg.h"

#include "lib/support/SoftAddrMap.h"

void CKestraceDlg::OnBnClickedWrite() {}

int CKestraceDlg::DoWriteElem() {
    CSoftAddrMap map;
    map.SetAt(CSoftAddrMap::MakeKey(m_nWriteType, m_strWriteAddr),
              new tagSoftAddr(m_strWriteAddr, m_strWriteValue, m_nWriteType));
    map.OctToDec();
    return CCommunicater::OscilloWriteElem(&map) == 1 ? 1 : 0;
}

void CKestraceDlg::OnBnClickedCommunicate() {}
