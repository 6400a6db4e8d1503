#include "MessageBox.h"

#include <QMessageBox>

int ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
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
