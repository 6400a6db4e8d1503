// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main dialog as it stands after start-up, with no saved state behind it.

#include "common/DialogAccess.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QFile>
#include <memory>

inline std::unique_ptr<CKestraceDlg> MakeStartedDialog(int nLangId = LANGID_ENGLISH) {
    SetUiLanguage(nLangId);
    // Every dialog loads Track.data at start-up: begin from none.
    QFile::remove(CKestraceDlg::StateFilePath());
    QFile::remove(CKestraceDlg::JournalPath());
    auto dlg = std::make_unique<CKestraceDlg>();
    dlg->show();
    QApplication::processEvents(); // the deferred load runs
    return dlg;
}
