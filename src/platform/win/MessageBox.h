// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes as the system shows them: a text, a caption, OK or Yes/No, never an icon.

#include "Prompts.h"

#include <QString>

class QWidget;

// Returns IDOK (1), IDYES or IDNO. The detail, if any, is shown on request.
int ShowMessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                   EnumMessageButtons eButtons = MB_OK_ONLY, const QString& strDetail = {});
