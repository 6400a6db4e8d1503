// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

// Forwards to the installed prompts, so a replacement set with SetPrompts answers these boxes too.
int ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                   EnumMessageButtons eButtons, const QString& strDetail) {
    return Prompts().MessageBox(pParent, strText, strCaption, eButtons, strDetail);
}
