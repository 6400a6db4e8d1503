// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources/StringTable.h"
#include "ui/resources/Language.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the string table of the user interface in English and Chinese. A list of expected ids,
// built from the id constants and sorted, drives the tests that go through the whole table, while
// others compare chosen texts word for word. Formatting, and a lookup without a language, follow
// the language last set with SetUiLanguage, so the order of those calls matters.
std::vector<int> ExpectedIds() {
    std::vector<int> ids;
    // Both ends are included. A new id inside one of these ranges is expected at once; one outside
    // them needs its own entry here, or the comparison of the id lists fails.
    for (int id = IDS_MENU_LANGUAGE; id <= IDS_PEER_ETHERNET_MODULE; ++id) {
        ids.push_back(id);
    }
    for (int id = IDS_CAUSE_PORT; id <= IDS_CIRCLE_ARC_SHORT; ++id) {
        ids.push_back(id);
    }
    for (int id = IDS_CIRCLE_NOT_A_CIRCLE; id <= IDS_CIRCLE_NOT_A_CIRCLE_LINE; ++id) {
        ids.push_back(id);
    }
    for (int id = IDS_MODBUS_WRITE_NAME; id <= IDS_MODBUS_TCP_HOST; ++id) {
        ids.push_back(id);
    }
    // First and last are the same, so this adds a single id and leaves its neighbours out.
    for (int id = IDS_ANALYSIS_PART_DROPPED; id <= IDS_ANALYSIS_PART_DROPPED; ++id) {
        ids.push_back(id);
    }
    for (int id = IDS_ANALYSIS_PERIOD_MIXED; id <= IDS_ANALYSIS_PERIOD_MIXED; ++id) {
        ids.push_back(id);
    }
    for (int id = IDS_REFERENCE_FAULT_TEXTS; id <= IDS_LAST_TEXTS_ID; ++id) {
        ids.push_back(id);
    }
    ids.push_back(IDS_APP_TITLE);
    std::sort(ids.begin(), ids.end()); // the table lists its ids in order
    return ids;
}

// Returns the printf conversions in the order they stand, each with its flags, width and
// precision: "%d of %5.2f" gives "%d" and "%5.2f". Order counts, as arguments are passed by
// position whatever the language.
QStringList Placeholders(const QString& text) {
    static const QRegularExpression re(QStringLiteral("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z]"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        out << it.next().captured(0);
    }
    return out;
}

TEST(StringTable, EveryIdInBothLanguagesWithTheSamePlaceholders) {
    // Vectors compare element by element, so a missing, extra, repeated or misplaced id fails.
    EXPECT_EQ(ResStringIds(LANGID_ENGLISH), ExpectedIds());
    EXPECT_EQ(ResStringIds(LANGID_CHINESE), ExpectedIds());
    for (int id : ExpectedIds()) {
        const QString en = LoadResString(id, LANGID_ENGLISH);
        const QString cn = LoadResString(id, LANGID_CHINESE);
        EXPECT_FALSE(en.isEmpty()) << id;
        EXPECT_FALSE(cn.isEmpty()) << id;
        EXPECT_EQ(Placeholders(en), Placeholders(cn)) << id;
        EXPECT_EQ(en.count(QLatin1Char('\n')), cn.count(QLatin1Char('\n'))) << id;
    }
    // An unknown id gives an empty text, which is why isEmpty in the loop finds a missing one.
    EXPECT_TRUE(LoadResString(999).isEmpty());
}

TEST(StringTable, TextsAsGiven) {
    // The comparison is exact: the ASCII comma and the space at the end belong to the text.
    EXPECT_EQ(LoadResString(IDS_SERIAL_OPEN_FAILED, LANGID_CHINESE),
              QString::fromUtf16(u"计算机串口设置失败,请检查计算机串口是否被占用或损坏 "));
    EXPECT_EQ(LoadResString(IDS_GRID_HEADER, LANGID_ENGLISH),
              QStringLiteral("Axis Name|Channel Name|DataType|Axis Min|Axis Max"));
    EXPECT_EQ(LoadResString(IDS_APP_TITLE, LANGID_CHINESE), QString::fromUtf16(u"Kestrace软件"));
    EXPECT_EQ(LoadResString(IDS_RUN, LANGID_CHINESE), QString::fromUtf16(u"运行"));
}

TEST(StringTable, FormatsLikePrintfInTheCurrentLanguage) {
    SetUiLanguage(LANGID_ENGLISH);
    EXPECT_EQ(ResFormat(IDS_TEST_SUCCESS, 9600, QStringLiteral("N"), 8, 1),
              QStringLiteral("Test success with baud rate 9600\nN,8,1"));
    EXPECT_EQ(ResFormat(IDS_TEST_PROGRESS, 3, 19200, QStringLiteral("E"), 8, 1),
              QStringLiteral("Progress:COM3:19200,E,8,1"));
    SetUiLanguage(LANGID_CHINESE);
    EXPECT_EQ(ResFormat(IDS_TEST_SUCCESS, 9600, QStringLiteral("N"), 8, 1),
              QString::fromUtf16(u"测试成功，波特率为9600\nN,8,1"));
    EXPECT_EQ(LoadResString(IDS_STOP), QString::fromUtf16(u"停止"));
    // The same id now gives the other language, and English stays set when the test ends.
    SetUiLanguage(LANGID_ENGLISH);
    EXPECT_EQ(LoadResString(IDS_STOP), QStringLiteral("Stop"));
}

// A term the user meets in many texts is said one way in Chinese: each text whose English has
// the term has its one Chinese rendering, and no other.
TEST(StringTable, OneTermOneWayInChinese) {
    struct Term {
        // Case counts, and \b keeps to whole words: "Age" matches, "Ages" and "age" do not.
        const char* english; // a regular expression
        const char16_t* chinese;
        const char16_t* other; // a rendering it once had beside it
    } const terms[] = {
        {"[Rr]eversal spike", u"换向尖峰", u"反向尖峰"},
        {"\\bAge\\b", u"距今时间", nullptr},
        {"\\bRMS\\b", u"均方根", nullptr},
        {"[Cc]ontour error", u"轮廓误差", nullptr},
        {"\\bGhost\\b|\\bghost's\\b", u"对比轨迹", nullptr},
        {"\\bReference\\b", u"参考路径", nullptr},
    };
    for (const Term& t : terms) {
        const QRegularExpression re(QString::fromLatin1(t.english));
        const QString chinese = QString::fromUtf16(t.chinese);
        for (int id : ExpectedIds()) {
            const QString cn = LoadResString(id, LANGID_CHINESE);
            if (re.match(LoadResString(id, LANGID_ENGLISH)).hasMatch()) {
                EXPECT_TRUE(cn.contains(chinese)) << id << " " << t.english;
            }
            // Tested on every id, even where the English lacks the term; nullptr means no
            // rendering is barred.
            if (t.other) {
                EXPECT_FALSE(cn.contains(QString::fromUtf16(t.other))) << id;
            }
        }
    }
    // Time is the clock's, age how long before the newest point.
    EXPECT_NE(LoadResString(IDS_ANALYSIS_COLOR_AGE, LANGID_CHINESE),
              LoadResString(IDS_ANALYSIS_TIME, LANGID_CHINESE));
}

} // namespace
