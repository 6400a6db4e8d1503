// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trigger dialog: the mode, up to four conditions, how they combine, and the lengths
// before and after a trigger. The caller hands it a setup and, after OK, takes the one the
// user made; a field that cannot be read keeps the dialog open with the field selected.

#include "acquisition/TriggerSetup.h"
#include "platform/win/TemplateDialog.h"

class QLineEdit;

class CTriggerDlg : public CTemplateDialog {
public:
    explicit CTriggerDlg(const tagTriggerSetup& setup, QWidget* pParent = nullptr);
    const tagTriggerSetup& Setup() const { return m_setup; }

protected:
    void OnOK() override;

private:
    void Show(const tagTriggerSetup& setup);
    void UpdateEnabled();
    // The field's number, or none after the user has been told what it takes.
    std::optional<double> Read(int nId, int nWant);
    std::optional<tagTriggerSetup> Collect();

    tagTriggerSetup m_setup;
};
