// The state file and export/import. The file format arrives with its own change; until then
// nothing is saved or loaded.

#include "ui/KestraceDlg.h"

#include "lib/support/FileUtil.h"

QString CKestraceDlg::StateFilePath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.data");
}

int CKestraceDlg::SaveState(const QString&) {
    return 0;
}

int CKestraceDlg::LoadState(const QString&) {
    return 0;
}

void CKestraceDlg::OnBnClickedExport() {}

void CKestraceDlg::OnBnClickedImport() {}
