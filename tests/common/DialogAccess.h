// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What tests do to the main window that no control of it does: its set-up changed in place, a
// run marked active without a PLC, an element write left waiting for the worker.

#include "ui/main/KestraceDlg.h"

#include <arpa/inet.h>

// Changes the set-up the state file keeps, as a loaded file would.
template <class F> void EditStateFields(CKestraceDlg& dlg, F&& edit) {
    tagStateFields fields = dlg.StateFields();
    edit(fields);
    dlg.ApplyStateFields(fields);
}

// Points the window and the link library at a PLC on TCP at 127.0.0.1:nPort.
inline void LinkToLocalTcp(CKestraceDlg& dlg, int nPort) {
    EditStateFields(dlg, [&](tagStateFields& f) {
        f.nInterface = INTERFACE_ETHERNET;
        f.serialInfo.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
        f.serialInfo.nNetPort = nPort;
    });
    tagStateFields fields = dlg.StateFields();
    CCommunicater::SetInterface(fields.nInterface);
    CCommunicater::SetCommunicatCPPCfg(&fields.serialInfo, &dlg);
}

struct CKestraceDlgTestPeer {
    static void SetRunning(CKestraceDlg& dlg, bool bRunning) { dlg.m_bRunning = bRunning ? 1 : 0; }
    static bool IsWriting(const CKestraceDlg& dlg) { return dlg.m_bWriting != 0; }
    static void LeaveWritePending(CKestraceDlg& dlg, const QString& strAddr,
                                  const QString& strValue, EnumGCMDataType eType) {
        dlg.m_strWriteAddr = strAddr;
        dlg.m_strWriteValue = strValue;
        dlg.m_nWriteType = eType;
        dlg.m_bWritePending.store(1, std::memory_order_release);
    }
};
