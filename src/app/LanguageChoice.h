// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which language a pass of the dialog loop runs in: 0 Simplified Chinese, 1 English.

#include <QString>
#include <optional>

// From the command line (a number 0 or 1 decides; anything else defers), then the language
// file's first line ("1" between blanks is English, anything else Chinese), then the user's
// default interface language when there is no file. `fileFirstLine` is nullopt when the file
// could not be opened.
int ChooseLanguage(const QString& strCmdLine, const std::optional<QString>& fileFirstLine,
                   bool bUserDefaultIsChinese);

// The command line read as a base-10 integer by the C library's rules (leading blanks and a
// sign allowed, no leading digits reads as 0).
long CommandLineNumber(const QString& strCmdLine);

// Whether the command line alone decides the language (it reads as 0 or 1).
bool CommandLineDecides(const QString& strCmdLine);

// The first line of the language file, or nullopt when it cannot be opened.
std::optional<QString> ReadFirstLine(const QString& strPath);

// Whether the user's own interface language is Simplified Chinese (2052).
bool UserDefaultIsSimplifiedChinese();

// Language code to language id: 1 is English (1033), anything else Chinese (2052).
int LanguageIdOf(int nLanguage);

// The language file: <documents>/Plexaro/Language.cfg.
QString LanguageFilePath();
