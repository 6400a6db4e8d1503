// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: chooses the language, runs the main dialog, saves the state file after it,
// and runs it again when a language switch asked for a restart.

#include "ui/main/DialogHost.h"

#include <QString>

class CKestraceDlg;

class CKestraceApp : public CDialogHost {
public:
    explicit CKestraceApp(const QString& strCmdLine);
    ~CKestraceApp() override;

    // The whole life of the application; returns when the last dialog has closed.
    int InitInstance();
    void SelectLanguage();

    bool RunLanguageDialog() override;
    void RequestRestart() override { m_bRestart = 1; }

    int m_nLanguage = 0;      // 0 Simplified Chinese, 1 English
    int m_nLanguageSaved = 0; // what the language file says
    int m_bRestart = 1;
    QString m_strCmdLine;

    // Called with each new main dialog before it runs (tests watch the passes with it).
    void (*m_pfnDialogCreated)(CKestraceDlg* pDlg) = nullptr;
};

// The one application object.
CKestraceApp& theApp();
