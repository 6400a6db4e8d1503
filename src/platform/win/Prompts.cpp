#include "Prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

CPrompts::~CPrompts() = default;

int CPrompts::MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                         EnumMessageButtons eButtons) {
    QMessageBox box(QMessageBox::NoIcon, strCaption, strText,
                    eButtons == MB_YES_NO ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    pParent);
    box.setTextFormat(Qt::PlainText);
    const int result = box.exec();
    if (eButtons == MB_YES_NO) {
        return result == QMessageBox::Yes ? IDYES : IDNO;
    }
    return IDOK;
}

bool CPrompts::ChooseColor(QWidget* pParent, COLORREF& cr) {
    const QColor chosen = QColorDialog::getColor(ColorRefToQColor(cr), pParent);
    if (!chosen.isValid()) {
        return false;
    }
    cr = QColorToColorRef(chosen);
    return true;
}

QString CPrompts::SaveFileName(QWidget* pParent, const QString& strDefaultName,
                               const QString& strFilter, const QString& strDefaultExt) {
    QFileDialog dialog(pParent, QString(), strDefaultName, strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(strDefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the caller asks its own question
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString CPrompts::OpenFileName(QWidget* pParent, const QString& strFilter,
                               const QString& strDefaultExt) {
    QFileDialog dialog(pParent, QString(), QString(), strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(strDefaultExt);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

namespace {
CPrompts g_realPrompts;
CPrompts* g_prompts = &g_realPrompts;
} // namespace

CPrompts& Prompts() {
    return *g_prompts;
}

void SetPrompts(CPrompts* pPrompts) {
    g_prompts = pPrompts ? pPrompts : &g_realPrompts;
}
