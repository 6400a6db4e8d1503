// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReferenceFaultText.h"

#include "lib/support/StorageFault.h"
#include "storage/ReferenceDxf.h"
#include "storage/ReferenceFile.h"
#include "ui/StorageFaultText.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using kestrace::analysis::RefFaultEnglish;
using kestrace::analysis::RefFaultKind;
using kestrace::analysis::RefPart;
using kestrace::analysis::RefPartEnglish;
using kestrace::analysis::RefSubject;
using kestrace::analysis::RefSubjectEnglish;

// Checks that the faults of reference files and of storage read properly in both languages. The
// first test compares the string table with the English wording kept beside the fault kinds, so a
// kind added in one place and not the other fails here. The next ones feed small G-code, DXF and
// CSV texts to the readers and render the resulting fault or note in Chinese and English. Two
// helpers look for flaws that a plain comparison would miss: placeholders lost in translation and
// English left in a Chinese text. The language is process-wide and is set before each rendering.
QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression re(QStringLiteral("%[1-9]"));
    QSet<QString> out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        out << it.next().captured(0);
    }
    return out;
}

// Each list in the table has a part per kind, the English as the record's own, the Chinese with
// the same values.
TEST(ReferenceFaultText, TablesHoldEveryKindInBothLanguages) {
    // In the first four rows value 0 of the enum has no text, hence Count - 1 parts and part i
    // belonging to value i + 1. The file calls count from 0, and their 10 is written out by hand,
    // so it must be changed together with that list.
    struct Table {
        int id;
        int count;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        const char* (*english)(int);
    } const tables[] = {
        {IDS_REFERENCE_FAULT_TEXTS, int(RefFaultKind::Count) - 1,
         [](int i) { return RefFaultEnglish(RefFaultKind(i + 1)); }},
        {IDS_REFERENCE_SUBJECTS, int(RefSubject::Count) - 1,
         [](int i) { return RefSubjectEnglish(RefSubject(i + 1)); }},
        {IDS_REFERENCE_PARTS, int(RefPart::Count) - 1,
         [](int i) { return RefPartEnglish(RefPart(i + 1)); }},
        {IDS_FILE_DAMAGE_NOTES, int(EnumStorageNote::Count) - 1,
         [](int i) { return tagStorageFault::NoteEnglish(EnumStorageNote(i + 1)); }},
        {IDS_FILE_CALLS, 10, [](int i) { return tagStorageFault::CallEnglish(i); }},
    };
    for (const Table& t : tables) {
        // One resource string holds the whole list with '|' between the parts, so no part may
        // contain that sign itself. Empty parts are kept by split(), which leaves the later ones
        // in their places and lets the loop report a missing translation.
        const QStringList en = LoadResString(t.id, LANGID_ENGLISH).split(QLatin1Char('|'));
        const QStringList cn = LoadResString(t.id, LANGID_CHINESE).split(QLatin1Char('|'));
        // Stops the test on a wrong length, since the loop below reads t.count parts from both
        // lists.
        ASSERT_EQ(en.size(), t.count) << t.id;
        ASSERT_EQ(cn.size(), t.count) << t.id;
        for (int i = 0; i < t.count; ++i) {
            EXPECT_EQ(en[i], QString::fromLatin1(t.english(i))) << t.id << " part " << i;
            // Sets are compared because a translation may use the values in another order. A
            // placeholder used twice counts once.
            EXPECT_EQ(Placeholders(en[i]), Placeholders(cn[i])) << t.id << " part " << i;
            EXPECT_FALSE(cn[i].isEmpty()) << t.id << " part " << i;
        }
    }
}

// Words of English in a Chinese text, outside the values it quotes.
QString EnglishWords(QString text, const QStringList& quoted) {
    // Values taken from the file may be English themselves, such as abc in the CSV row, and must
    // not count as untranslated text.
    for (const QString& q : quoted) {
        text.remove(q);
    }
    // Three small letters in a row are taken as a word. Codes such as G41 or SECTION and the
    // single e in 1e+200 pass.
    static const QRegularExpression word(QStringLiteral("[a-z]{3,}"));
    const auto m = word.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

// What each reader refuses or passes over, in Chinese without a word of English and in English
// as the log has it.
TEST(ReferenceFaultText, ReadersRefusalsAndNotesInTheUsersLanguage) {
    // A null chinese skips the exact comparison; the row is still checked for stray English and
    // for its English text. One text is built at run time: a 1 with 200 zeros makes the 1e+200
    // that lies beyond the limit of 1e+100.
    struct Case {
        const char* what;
        QByteArray text;
        const char* format; // gcode, dxf, csv
        const char16_t* chinese;
    } const cases[] = {
        {"arc without centre", "G0 X0 Y0\nG2 X10 Y0\n", "gcode",
         u"圆弧既没有圆心（I、J、K）也没有半径 R"},
        {"comment", "G0 X0 (open\n", "gcode", u"注释未闭合"},
        {"unsupported G", "G41 X1\n", "gcode",
         u"不支持 G41（支持 G0、G1、G2、G3、G17、G18、G19、G20、G21、G90、G91）"},
        {"beyond", "G0 X0 Y0\nG1 X1" + QByteArray(200, '0') + "\n", "gcode",
         u"移动终点 X（毫米） 1e+200 超出 ±1e+100"},
        {"arc in a part", "G0 X0 Y0\nG3 X1e-12 Y0 I5e99 J0\n", "gcode", nullptr},
        {"no move", "M30\n", "gcode", u"没有任何移动构成路径"},
        {"group code", "x\nSECTION\n", "dxf", u"“x”不是组码"},
        {"count", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n99999999\n0\nENDSEC\n0\nEOF\n",
         "dxf", nullptr},
        {"csv text", "1,2\nabc\n", "csv", u"“abc”不是以两个数值开头"},
        {"csv one point", "1,2\n", "csv", u"少于两个不同的点，无法构成路径"},
    };
    for (const Case& c : cases) {
        const QByteArray format(c.format);
        // A format other than dxf or csv goes to the G-code reader, a misspelt one included.
        const tagReferenceRead read = format == "dxf"   ? ReadDxfReference(c.text)
                                      : format == "csv" ? ReadCsvReference(c.text)
                                                        : ReadGCodeReference(c.text);
        // The fault is what the rest of the loop looks at, so a text that was read successfully
        // ends the test.
        ASSERT_FALSE(read.bOk) << c.what;
        SetUiLanguage(LANGID_CHINESE);
        const QString chinese = ReferenceFaultText(read.fault);
        EXPECT_EQ(EnglishWords(chinese, read.fault.values), QString())
            << c.what << ": " << chinese.toStdString();
        if (c.chinese) {
            EXPECT_EQ(chinese, QString::fromUtf16(c.chinese)) << c.what;
        }
        SetUiLanguage(LANGID_ENGLISH);
        // The table's English must match the record's own wording, with the values filled in.
        EXPECT_EQ(ReferenceFaultText(read.fault), read.Error()) << c.what;
    }
    const tagReferenceRead notes = ReadGCodeReference("G0 X0 Y0 M3\nG1 X1 F100\nG1 X2 F200\n");
    ASSERT_TRUE(notes.bOk);
    ASSERT_EQ(notes.notes.size(), 2u);
    SetUiLanguage(LANGID_CHINESE);
    EXPECT_EQ(ReferenceFaultText(notes.notes[0]),
              QString::fromUtf16(u"已跳过 2 个 F 字，第一个为第 2 行的 F100"));
    EXPECT_EQ(ReferenceFaultText(notes.notes[1]), QString::fromUtf16(u"第 1 行：已跳过 M3"));
    SetUiLanguage(LANGID_ENGLISH);
    // Notes() lists the same two notes as English lines in the same order.
    EXPECT_EQ(notes.Notes(), (QStringList{QStringLiteral("2 F words passed over, the first F100 "
                                                         "on line 2"),
                                          QStringLiteral("line 1: M3 passed over")}));
}

// A value quoted from a file is put in as it is, even where it reads like a placeholder.
TEST(ReferenceFaultText, QuotedValuesAreNotFilledAgain) {
    // The second line is the quoted value. Filling placeholders one after another, as chained
    // QString::arg() calls do, would treat the %2 and %1 inside it as places still to be filled.
    const tagReferenceRead read = ReadCsvReference("1,2\n%2 %1\n");
    ASSERT_FALSE(read.bOk);
    SetUiLanguage(LANGID_ENGLISH);
    EXPECT_EQ(ReferenceFaultText(read.fault),
              QStringLiteral("\"%2 %1\" does not begin with two numbers"));
}

// The storage faults' calls and notes in Chinese, counts with their thousands apart.
TEST(StorageFaultText, CallsNotesAndCountsInTheUsersLanguage) {
    SetUiLanguage(LANGID_CHINESE);
    // The first number is the points handled before the damage, the second the row where it was
    // found.
    tagStorageFault row = tagStorageFault::Damaged(QStringLiteral("/t/a.csv"), 1234567,
                                                   EnumStorageNote::CsvRow, 12345);
    EXPECT_EQ(StorageFaultText(row),
              QString::fromUtf16(u"文件：/t/a.csv\n其内容无法使用：第 12,345 "
                                 u"行过长或引号不完整\n此前已处理1,234,567个点。"));
    // Checks just the translated name of the call; the reason after the colon is not compared.
    const tagStorageFault open = tagStorageFault::System(QStringLiteral("/t/b.csv"), "open", 2);
    EXPECT_TRUE(StorageFaultText(open).contains(QString::fromUtf16(u"打开失败：")))
        << StorageFaultText(open).toStdString();
    SetUiLanguage(LANGID_ENGLISH);
    // Describe() puts the same fault on a single line with bare digits: 1234567 and 12345, where
    // the Chinese text has 1,234,567 and 12,345.
    EXPECT_EQ(
        row.Describe(),
        QStringLiteral("/t/a.csv: the file ends early or is damaged, row 12345 is too long or "
                       "has a broken quote (1234567 points could be read before that)"));
}

} // namespace
