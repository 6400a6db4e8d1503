#pragma once
// The one seam through which the system asks the user something: message boxes, the colour
// dialog and the file dialogs. Tests install their own answers.

#include "DialogIds.h"
#include "lib/support/ColorRef.h"

#include <QString>

class QWidget;

enum EnumMessageButtons { MB_OK_ONLY, MB_YES_NO };

class CPrompts {
public:
    virtual ~CPrompts();
    // Returns IDOK, IDYES or IDNO.
    virtual int MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                           EnumMessageButtons eButtons);
    // True with the chosen colour in `cr`; false (cr unchanged) when cancelled.
    virtual bool ChooseColor(QWidget* pParent, COLORREF& cr);
    // The chosen path, or empty when cancelled.
    virtual QString SaveFileName(QWidget* pParent, const QString& strDefaultName,
                                 const QString& strFilter, const QString& strDefaultExt);
    virtual QString OpenFileName(QWidget* pParent, const QString& strFilter,
                                 const QString& strDefaultExt);
};

CPrompts& Prompts();
// Replaces the prompts (tests); null restores the real dialogs. The caller keeps ownership.
void SetPrompts(CPrompts* pPrompts);
