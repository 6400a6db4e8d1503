// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResMessageBox.h"

#include "Language.h"
#include "StringTable.h"
#include "lib/support/LogCategories.h"

// Four entry points lead to ShowMessageBox, all with the application title as caption. The plain
// pair goes there directly; the detail pair passes through ShowWithDetail, which writes the log
// line before it opens the box.
int ResMessageBoxText(QWidget* pParent, const QString& strText, EnumMessageButtons eButtons) {
    return ShowMessageBox(pParent, strText, LoadResString(IDS_APP_TITLE), eButtons);
}

int ResMessageBox(QWidget* pParent, int nStringId, EnumMessageButtons eButtons) {
    return ResMessageBoxText(pParent, LoadResString(nStringId), eButtons);
}

namespace {

// Shows `strText` with its details; a box with details is a failure, logged on one line.
int ShowWithDetail(QWidget* pParent, const QString& strText, const QString& strLogged,
                   const QString& strDetail) {
    if (!strDetail.isEmpty()) {
        const auto oneLine = [](QString text) {
            return text.replace(QLatin1Char('\n'), QLatin1String(" / "));
        };
        // Line breaks would split the entry, so "a\nb" is logged as "a / b".
        qCWarning(lcUi).noquote() << oneLine(strLogged) + QLatin1Char(' ') + oneLine(strDetail);
    }
    return ShowMessageBox(pParent, strText, LoadResString(IDS_APP_TITLE), MB_OK_ONLY, strDetail);
}

} // namespace

// Fetches the text twice: the box follows the user's language, the log stays English.
int ResMessageBoxDetail(QWidget* pParent, int nStringId, const QString& strDetail) {
    return ShowWithDetail(pParent, LoadResString(nStringId),
                          LoadResString(nStringId, LANGID_ENGLISH), strDetail);
}

// An already filled text has no English twin here, so it is logged as shown.
int ResMessageBoxTextDetail(QWidget* pParent, const QString& strText, const QString& strDetail) {
    return ShowWithDetail(pParent, strText, strText, strDetail);
}
