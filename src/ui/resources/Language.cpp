// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <atomic>

namespace {

std::atomic<int> g_language{LANGID_ENGLISH};

// Qt's own texts (standard buttons, the colour and file dialogs) follow the chosen language.
void ApplyQtTranslations(int nLangId) {
    if (!QCoreApplication::instance()) {
        return;
    }
    static QPointer<QTranslator> chinese; // goes with the application object
    if (nLangId == LANGID_CHINESE) {
        if (!chinese) {
            chinese = new QTranslator(QCoreApplication::instance());
            if (!chinese->load(QStringLiteral("qtbase_zh_CN"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                delete chinese;
                chinese = nullptr;
                return; // without the package Qt's texts stay English
            }
        }
        QCoreApplication::installTranslator(chinese);
    } else if (chinese) {
        QCoreApplication::removeTranslator(chinese);
    }
}

} // namespace

void SetUiLanguage(int nLangId) {
    g_language = nLangId == LANGID_CHINESE ? LANGID_CHINESE : LANGID_ENGLISH;
    ApplyQtTranslations(g_language);
}

int GetUiLanguage() {
    return g_language;
}
