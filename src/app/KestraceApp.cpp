// SPDX-License-Identifier: GPL-3.0-or-later
#include "KestraceApp.h"

#include "LanguageChoice.h"
#include "LanguageDlg.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/FileUtil.h"
#include "lib/support/InstanceLock.h"
#include "lib/support/LogCategories.h"
#include "lib/support/SafeFile.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QDateTime>
#include <cassert>
#include <memory>

namespace {
CKestraceApp* g_app = nullptr;
}

CKestraceApp& theApp() {
    assert(g_app);
    return *g_app;
}

CKestraceApp::CKestraceApp(const QString& strCmdLine) : m_strCmdLine(strCmdLine) {
    g_app = this;
    SetDialogHost(this);
}

CKestraceApp::~CKestraceApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

bool CKestraceApp::RunLanguageDialog() {
    CLanguageDlg dialog;
    return dialog.exec() == QDialog::Accepted && dialog.m_bNeedRestart;
}

void CKestraceApp::SelectLanguage() {
    // The language file is read only when the command line does not decide.
    std::optional<QString> firstLine;
    if (!CommandLineDecides(m_strCmdLine)) {
        firstLine = ReadFirstLine(LanguageFilePath());
    }
    m_nLanguage = ChooseLanguage(m_strCmdLine, firstLine, UserDefaultIsSimplifiedChinese());
    m_strCmdLine.clear(); // later passes ignore the command line
    SetUiLanguage(LanguageIdOf(m_nLanguage));
    m_nLanguageSaved = m_nLanguage;
}

int CKestraceApp::InitInstance() {
    // Common controls, the control container, shell and visual managers, the registry key and
    // the process priority class have no counterpart here.
    // The folder's state file and journal belong to one program at a time.
    const QString folder = g_fGetDocPath() + QStringLiteral("Plexaro");
    g_fCreateAllDir(folder);
    CInstanceLock lock;
    QString lockError;
    switch (lock.Acquire(folder + QStringLiteral("/Kestrace.lock"), lockError)) {
    case CInstanceLock::LOCK_HELD_ELSEWHERE:
        SelectLanguage();
        qCWarning(lcStorage) << "Kestrace is already running with" << folder;
        ResMessageBoxText(nullptr, ResFormat(IDS_ALREADY_RUNNING, folder));
        return 1;
    case CInstanceLock::LOCK_UNAVAILABLE:
        qCWarning(lcStorage).noquote() << "no lock on the folder:" << lockError;
        break;
    case CInstanceLock::LOCK_TAKEN:
        // Ours alone now: what a save killed halfway left behind only takes space.
        if (const int removed = RemoveStaleSafeFileTemps(CKestraceDlg::StateFilePath(),
                                                         QDateTime::currentSecsSinceEpoch())) {
            qCWarning(lcStorage) << "removed" << removed << "files a killed save left in" << folder;
        }
        break;
    }
    CCommunicater::Instance();
    while (m_bRestart) {
        m_bRestart = 0;
        SelectLanguage();
        auto dialog = std::make_unique<CKestraceDlg>();
        if (m_pfnDialogCreated) {
            m_pfnDialogCreated(dialog.get());
        }
        dialog->exec();
        g_fCreateAllDir(folder);
        if (!dialog->SaveState(CKestraceDlg::StateFilePath())) {
            dialog->KeepUnsavedTrack();
        }
    }
    CCommunicater::CloseCPPSerialPort();
    CCommunicater::Destroy();
    return 0;
}
