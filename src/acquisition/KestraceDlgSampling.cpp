// Sampling: the channels, the Run/Stop button, the period edit and the notifications the
// worker posts.

#include "ui/KestraceDlg.h"

#include "platform/win/WaitCursor.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QPushButton>

// Fills in three placeholder channels, keeps the sampling period in range, switches the controls
// between running and idle, and acts on the status codes posted to the dialog.
void CKestraceDlg::InitDefaultChannels() {
    m_oscilloSetting.arrElems.clear();
    for (const char* name : {"D0", "D1", "D2"}) {
        m_oscilloSetting.arrElems.push_back(
            tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
}

void CKestraceDlg::OnBnClickedRun() {
    // The sampling run arrives with its own change.
}

void CKestraceDlg::OnEnKillfocusPeriod() {
    UpdateData(true);
    if (m_nPeriod == 0) {
        m_nPeriod = 1;
        // The corrected number goes back to the edit, so the field and m_nPeriod agree; an entry
        // of 250 likewise becomes 200 below.
        UpdateData(false);
    } else if (m_nPeriod > 200) {
        m_nPeriod = 200;
        UpdateData(false);
    }
}

void CKestraceDlg::UpdateRunControls(bool bRunning) {
    GetDlgItem(1007)->setProperty("text", LoadResString(bRunning ? 154 : 155));
    // Control 1007 is not in this list, so it stays enabled during a run.
    for (int id : {1016, 1001, 1009, 1013, 1014}) {
        GetDlgItem(id)->setEnabled(!bRunning);
    }
}

void CKestraceDlg::OnMonitorNotify(std::intptr_t wParam, std::intptr_t lParam) {
    if (wParam == NOTIFY_DATA) {
        return; // decoding arrives with the sampling run
    }
    switch (lParam) {
    case STATUS_READ_FAILED:
        OnBnClickedRun();
        ResMessageBox(this, 157);
        break;
    case STATUS_WRITE_FAILED:
        ResMessageBox(this, 158);
        break;
    // The braces limit the wait cursor to this case. The state is loaded first because the plane
    // and the grid are refreshed after it.
    case STATUS_LOAD_STATE: {
        CWaitCursor wait;
        LoadState(StateFilePath());
        ApplyPlane();
        FillChannelGrid();
        break;
    }
    default:
        break;
    }
}
