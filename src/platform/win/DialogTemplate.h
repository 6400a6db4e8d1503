// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dialog described as data, as a Windows dialog template does: caption, font, size and
// controls, all in dialog units.

#include "DialogIds.h"

#include <QString>
#include <QStringList>
#include <vector>

enum EnumControlKind {
    CT_LABEL,
    CT_GROUPBOX,
    CT_EDIT,
    CT_COMBO, // drop-down list
    CT_CHECKBOX,
    CT_RADIO,
    CT_BUTTON,
    CT_DEFBUTTON,
    CT_IPADDRESS,
    CT_CUSTOM,  // a slot for a control the owner supplies (the chart)
    CT_ACTIVEX, // a slot for a control the owner supplies (the grid)
};

enum EnumControlFlags : unsigned {
    CF_NONE = 0,
    CF_NUMBER = 1u << 0,    // edit takes digits only
    CF_READONLY = 1u << 1,  // edit cannot be changed
    CF_HIDDEN = 1u << 2,    // created hidden
    CF_DISABLED = 1u << 3,  // created disabled
    CF_OWNERDRAW = 1u << 4, // list drawn by its owner
    CF_GROUP = 1u << 5,     // first radio button of a group
    CF_CENTER = 1u << 6,    // centred text
};

struct tagControlTemplate {
    int nId;
    EnumControlKind eKind;
    QString strText;
    int x, y, cx, cy; // dialog units
    unsigned nFlags = CF_NONE;
};

enum EnumDialogStyle {
    DS_MAIN_WINDOW, // caption, system menu, minimise and maximise boxes, shows in the task bar
    DS_MODAL,       // caption and system menu only
};

struct tagDialogTemplate {
    int nId = 0;
    EnumDialogStyle eStyle = DS_MODAL;
    QString strCaption;
    QString strFontName;
    int nPointSize = 8;
    int cx = 0, cy = 0; // client size, dialog units
    std::vector<tagControlTemplate> controls;
    // Items added to lists when the dialog is created: (list id, items).
    std::vector<std::pair<int, QStringList>> listItems;
};
