// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes with a string-table text and the application title as caption.

#include "platform/win/MessageBox.h"

#include <QString>

class QWidget;

// Returns IDOK, IDYES or IDNO.
int ResMessageBox(QWidget* pParent, int nStringId, EnumMessageButtons eButtons = MB_OK_ONLY);
// An OK box whose details say why (the cause of a failure); both are logged.
int ResMessageBoxDetail(QWidget* pParent, int nStringId, const QString& strDetail);
// For a text already filled from the string table (ResFormat).
int ResMessageBoxText(QWidget* pParent, const QString& strText,
                      EnumMessageButtons eButtons = MB_OK_ONLY);
// A filled text with details.
int ResMessageBoxTextDetail(QWidget* pParent, const QString& strText, const QString& strDetail);
