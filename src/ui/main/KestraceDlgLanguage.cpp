// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's language switch: the language dialog, then a restart of the dialog loop
// in the new language if the user wants it now.

#include "KestraceDlg.h"

#include "DialogHost.h"
#include "ui/resources/ResMessageBox.h"

namespace {
CDialogHost* g_host = nullptr;
}

CDialogHost::~CDialogHost() {
    if (g_host == this) {
        g_host = nullptr;
    }
}

void SetDialogHost(CDialogHost* pHost) {
    g_host = pHost;
}

CDialogHost* DialogHost() {
    return g_host;
}

void CKestraceDlg::OnLanguage() {
    if (!g_host || !g_host->RunLanguageDialog()) {
        return;
    }
    if (ResMessageBox(this, IDS_RESTART_QUESTION, MB_YES_NO) != IDYES) {
        return;
    }
    g_host->RequestRestart();
    OnCancel(); // ends a running worker first; the PLC is not told to stop
}
