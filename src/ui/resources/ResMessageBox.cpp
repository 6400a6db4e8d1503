#include "ResMessageBox.h"

#include "StringTable.h"

int ResMessageBoxText(QWidget* pParent, const QString& strText, EnumMessageButtons eButtons) {
    return ShowMessageBox(pParent, strText, LoadResString(IDS_APP_TITLE), eButtons);
}

int ResMessageBox(QWidget* pParent, int nStringId, EnumMessageButtons eButtons) {
    return ResMessageBoxText(pParent, LoadResString(nStringId), eButtons);
}
