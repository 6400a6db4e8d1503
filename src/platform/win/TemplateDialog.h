// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dialog built from a template: every control at its rect converted from dialog units with
// the font's base units, findable by its id, as Windows creates dialogs from resources.

#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QDialog>
#include <QFont>
#include <map>

class QButtonGroup;

class CTemplateDialog : public QDialog {
public:
    explicit CTemplateDialog(const tagDialogTemplate& dlgTemplate, QWidget* parent = nullptr);

    // The control with that id, or null.
    QWidget* GetDlgItem(int nId) const;
    template <class T> T* Item(int nId) const { return dynamic_cast<T*>(GetDlgItem(nId)); }

    // Puts a control the owner made into a slot (chart, grid): same id, same rect, and its
    // place in the tab order.
    void ReplaceDlgItem(int nId, QWidget* pWidget);

    // The pixel rect of a template rect, with this dialog's base units.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    const tagBaseUnits& BaseUnits() const { return m_base; }
    const tagDialogTemplate& Template() const { return m_template; }
    // The installed font standing in for the template's font.
    static QFont FontFor(const QString& strFontName, int nPointSize);

protected:
    // IDOK and IDCANCEL buttons end here; owners override them as the class library's do.
    virtual void OnOK();
    virtual void OnCancel();
    void reject() override;

private:
    QWidget* CreateControl(const tagControlTemplate& c, QButtonGroup*& radioGroup);
    void FitText(QWidget* w) const;
    // Tab stops follow the template's order, as Windows takes them from the template.
    void ApplyTemplateTabOrder();

    tagDialogTemplate m_template;
    tagBaseUnits m_base;
    std::map<int, QWidget*> m_items;
};
