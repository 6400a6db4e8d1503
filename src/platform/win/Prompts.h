// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one seam through which the system asks the user something: message boxes, the colour
// dialog and the file dialogs. Tests install their own answers.

#include "DialogIds.h"
#include "lib/support/ColorRef.h"

#include <QString>
#include <memory>

class QFont;
class QWidget;

// Progress of a long piece of work that the user may cancel.
class CProgress {
public:
    virtual ~CProgress();
    // How far the work is (0 to the total given); false once the user has cancelled.
    // Cheap enough to call often: it shows and dispatches events only now and then.
    virtual bool Step(qint64 nDone) = 0;
    // From here on the work cannot stop halfway: Cancel is no longer offered.
    virtual void SetCancellable(bool bCancellable) = 0;
    // A new stretch of work with its own total (the same window goes on).
    virtual void Restart(qint64 nTotal) = 0;
};

// MB_YES_NO_BY_BUTTON: only a click on Yes or No answers; Escape and closing the box do not,
// for a question whose No loses data.
enum EnumMessageButtons { MB_OK_ONLY, MB_YES_NO, MB_YES_NO_BY_BUTTON };

class CPrompts {
public:
    virtual ~CPrompts();
    // Returns IDOK, IDYES or IDNO. A detail (the cause of a failure) is offered behind a
    // "Show Details..." button, leaving the text as it is.
    virtual int MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                           EnumMessageButtons eButtons, const QString& strDetail);
    // True with the chosen colour in `cr`; false (cr unchanged) when cancelled.
    virtual bool ChooseColor(QWidget* pParent, COLORREF& cr);
    // The chosen path, or empty when cancelled.
    virtual QString SaveFileName(QWidget* pParent, const QString& strDefaultName,
                                 const QString& strFilter, const QString& strDefaultExt);
    virtual QString OpenFileName(QWidget* pParent, const QString& strFilter,
                                 const QString& strDefaultExt);
    // A progress window over pParent, shown when the work lasts (with a Cancel button).
    virtual std::unique_ptr<CProgress> BeginProgress(QWidget* pParent, const QString& strLabel,
                                                     qint64 nTotal);
};

CPrompts& Prompts();

// The least width of a message box whose title is `strTitle`: the window manager draws the
// title in bold beside its buttons and cuts what does not fit ("Kestrac...ftware").
int MessageTitleWidth(const QFont& font, const QString& strTitle);

// Where the file dialogs open: the folder of the last file chosen in one while it exists,
// else the user's documents folder (not the process's working folder).
QString FileDialogFolder();
void NoteFileDialogChoice(const QString& strPath); // a file chosen; empty: none
// Replaces the prompts (tests); null restores the real dialogs. The caller keeps ownership.
void SetPrompts(CPrompts* pPrompts);
