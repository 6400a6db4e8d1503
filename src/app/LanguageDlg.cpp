// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageDlg.h"

#include "KestraceApp.h"
#include "LanguageChoice.h"
#include "lib/support/FileUtil.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResMessageBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSaveFile>

// Offers the two languages in a combo box whose row number is the language code, so the order of
// the rows must stay. OK writes a changed choice as one digit, and m_bNeedRestart stays set only
// if that was saved and differs from the running language.
CLanguageDlg::CLanguageDlg(QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_LANGUAGE), pParent) {
    auto* list = Item<QComboBox>(IDC_COMBO_LANGUAGE);
    list->addItem(QString::fromUtf16(u"简体中文"));
    list->addItem(QStringLiteral("English"));
    list->setCurrentIndex(theApp().m_nLanguageSaved);
}

void CLanguageDlg::OnOK() {
    const int sel = Item<QComboBox>(IDC_COMBO_LANGUAGE)->currentIndex();
    if (sel != theApp().m_nLanguageSaved) {
        m_bNeedRestart = 1;
    }
    if (m_bNeedRestart) {
        const QString path = LanguageFilePath();
        g_fCreateAllDir(QFileInfo(path).path());
        // QSaveFile replaces the old file only at commit, so a failed write leaves the earlier
        // choice in place.
        QSaveFile file(path);
        const QByteArray digit = QByteArray::number(sel);
        if (file.open(QIODevice::WriteOnly) && file.write(digit) == digit.size() && file.commit()) {
            theApp().m_nLanguageSaved = sel;
        } else {
            m_bNeedRestart = 0;
            ResMessageBox(this, IDS_LANGUAGE_SAVE_FAILED);
        }
    }
    if (sel == theApp().m_nLanguage) {
        m_bNeedRestart = 0;
    }
    CTemplateDialog::OnOK();
}
