// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LanguageChoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the start language is decided and how its file is read. A command line of 1 or 0
// decides first, then the file, then the user's own language; 1 stands for English and 0 for
// Chinese.
TEST(LanguageChoice, CommandLineFileAndUserDefault) {
    const std::optional<QString> none;
    const struct {
        const char* what;
        const char* cmdLine;
        // No value means there is no file, while an empty string is a file without text, which
        // reads as 0.
        std::optional<QString> file;
        // Except in the last two rows, this default alone would give the opposite of the expected
        // result, so a row cannot pass by falling through to it.
        bool userChinese;
        int expected;
    } cases[] = {
        {"command line 1 beats the file", "1", QStringLiteral("0"), true, 1},
        {"command line 0 beats the file", "0", QStringLiteral("1"), false, 0},
        {"command line 2: the file decides", "2", QStringLiteral("1"), true, 1},
        {"a file name reads as 0", "track.data", QStringLiteral("1"), false, 0},
        {"blanks and sign", "  +1", QStringLiteral("0"), true, 1},
        {"file: 1 between blanks", "", QStringLiteral("  1 \n"), true, 1},
        {"file: 0", "", QStringLiteral("0"), false, 0},
        {"file: 2", "", QStringLiteral("2"), false, 0},
        {"file: empty", "", QString(), false, 0},
        {"no file, user not Chinese", "", none, false, 1},
        {"no file, user Chinese", "", none, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseLanguage(QString::fromLatin1(c.cmdLine), c.file, c.userChinese), c.expected)
            << c.what;
    }
}

TEST(LanguageChoice, FirstLineOfTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Language.cfg"));
    // A file that does not exist gives no value rather than an empty line.
    EXPECT_FALSE(ReadFirstLine(path).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(" 1\nsecond line\n");
    file.close();
    EXPECT_EQ(ReadFirstLine(path)->trimmed(), QStringLiteral("1"));
    // These are the Windows language identifiers for US English and Simplified Chinese.
    EXPECT_EQ(LanguageIdOf(1), 1033);
    EXPECT_EQ(LanguageIdOf(0), 2052);
}

} // namespace
