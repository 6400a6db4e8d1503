// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageChoice.h"

#include "lib/support/FileUtil.h"
#include "ui/resources/Language.h"

#include <QFile>
#include <QLocale>
#include <cstdlib>

// Settles the language code, 0 or 1, from the command line, the language file or the system
// locale, in that order, and maps it to a language id. The test and the choice both read the
// command line through one parser, so they agree.
long CommandLineNumber(const QString& strCmdLine) {
    const QByteArray text = strCmdLine.toLocal8Bit();
    return std::strtol(text.constData(), nullptr, 10);
}

bool CommandLineDecides(const QString& strCmdLine) {
    // An empty string would read as 0 and decide for Chinese, so it has to defer first.
    if (strCmdLine.isEmpty()) {
        return false;
    }
    const long n = CommandLineNumber(strCmdLine);
    return n == 0 || n == 1;
}

int ChooseLanguage(const QString& strCmdLine, const std::optional<QString>& fileFirstLine,
                   bool bUserDefaultIsChinese) {
    if (CommandLineDecides(strCmdLine)) {
        return int(CommandLineNumber(strCmdLine));
    }
    if (fileFirstLine) {
        // A file that opens but is empty still holds a value, so it gives 0 and the locale is not
        // asked.
        return fileFirstLine->trimmed() == QLatin1String("1") ? 1 : 0;
    }
    return bUserDefaultIsChinese ? 0 : 1;
}

std::optional<QString> ReadFirstLine(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(file.readLine());
}

bool UserDefaultIsSimplifiedChinese() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Chinese &&
           (locale.script() == QLocale::SimplifiedChineseScript ||
            locale.territory() == QLocale::China);
}

int LanguageIdOf(int nLanguage) {
    return nLanguage == 1 ? LANGID_ENGLISH : LANGID_CHINESE;
}

QString LanguageFilePath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Language.cfg");
}
