// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main dialog asks of the application that runs it: the language switch. The
// application registers itself, so that the dialog needs nothing from the application's folder.

class CDialogHost {
public:
    virtual ~CDialogHost();
    // Runs the language dialog; true when its choice needs a restart to take effect.
    virtual bool RunLanguageDialog() = 0;
    // Asks for another pass of the dialog loop once this dialog has closed.
    virtual void RequestRestart() = 0;
};

void SetDialogHost(CDialogHost* pHost);
CDialogHost* DialogHost();
