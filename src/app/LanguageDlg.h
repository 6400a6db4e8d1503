// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language dialog: pick Simplified Chinese or English; the choice is written to the
// language file and takes effect at the next pass of the dialog loop.

#include "platform/win/TemplateDialog.h"

class CLanguageDlg : public CTemplateDialog {
public:
    explicit CLanguageDlg(QWidget* pParent = nullptr);
    int m_bNeedRestart = 0;

protected:
    void OnOK() override;
};
