// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window as a first start makes it: no state file and no journal behind it, so that
// what an earlier benchmark left (a journal with its points) is neither recovered nor asked
// about.

#include "ui/main/KestraceDlg.h"

#include <QApplication>
#include <QFile>
#include <memory>

inline std::unique_ptr<CKestraceDlg> MakeBenchDialog() {
    QFile::remove(CKestraceDlg::StateFilePath());
    QFile::remove(CKestraceDlg::JournalPath());
    auto dlg = std::make_unique<CKestraceDlg>();
    dlg->show();
    QApplication::processEvents(); // the deferred start-up load
    return dlg;
}
