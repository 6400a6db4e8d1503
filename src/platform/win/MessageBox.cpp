#include "MessageBox.h"

int ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                   EnumMessageButtons eButtons) {
    return Prompts().MessageBox(pParent, strText, strCaption, eButtons);
}
