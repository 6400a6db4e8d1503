#include "ResMessageBox.h"

#include "Language.h"
#include "StringTable.h"
#include "lib/support/LogCategories.h"

int ResMessageBoxText(QWidget* pParent, const QString& strText, EnumMessageButtons eButtons) {
    return ShowMessageBox(pParent, strText, LoadResString(IDS_APP_TITLE), eButtons);
}

int ResMessageBox(QWidget* pParent, int nStringId, EnumMessageButtons eButtons) {
    return ResMessageBoxText(pParent, LoadResString(nStringId), eButtons);
}

int ResMessageBoxDetail(QWidget* pParent, int nStringId, const QString& strDetail) {
    if (!strDetail.isEmpty()) {
        qCWarning(lcUi).noquote() << LoadResString(nStringId, LANGID_ENGLISH) + QLatin1Char(' ') +
                                         QString(strDetail).replace(QLatin1Char('\n'),
                                                                    QLatin1String(" / "));
    }
    return ShowMessageBox(pParent, LoadResString(nStringId), LoadResString(IDS_APP_TITLE),
                          MB_OK_ONLY, strDetail);
}

int ResMessageBoxTextDetail(QWidget* pParent, const QString& strText, const QString& strDetail) {
    if (!strDetail.isEmpty()) {
        qCWarning(lcUi).noquote() << QString(strText).replace(QLatin1Char('\n'),
                                                              QLatin1String(" / ")) +
                                         QLatin1Char(' ') +
                                         QString(strDetail).replace(QLatin1Char('\n'),
                                                                    QLatin1String(" / "));
    }
    return ShowMessageBox(pParent, strText, LoadResString(IDS_APP_TITLE), MB_OK_ONLY, strDetail);
}
