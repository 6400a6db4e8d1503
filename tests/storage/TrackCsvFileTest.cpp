// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a CSV track: rows as an export writes them are read by a shortcut straight from the
// file's bytes; every other row by the CSV parser and the data-row rules. Whatever the mix and
// wherever the file's reads cut it, the points must be those the parser and the rules give.

#include "storage/TrackCsvFile.h"
#include "lib/support/CsvParser.h"
#include "storage/TrackFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<tagTrackItem> ByTheRules(std::string_view text) {
    std::vector<tagTrackItem> items;
    CCsvParser parser;
    tagCsvRow row;
    bool header = true;
    while (parser.Next(text, true, row) == CCsvParser::CSV_ROW) {
        tagTrackItem item;
        if (!std::exchange(header, false) && ParseTrackRow(row, item)) {
            items.push_back(item);
        }
    }
    return items;
}

bool Same(const tagTrackItem& a, const tagTrackItem& b) {
    return a.dwIndex == b.dwIndex &&
           std::bit_cast<std::uint64_t>(a.dX) == std::bit_cast<std::uint64_t>(b.dX) &&
           std::bit_cast<std::uint64_t>(a.dY) == std::bit_cast<std::uint64_t>(b.dY) &&
           std::bit_cast<std::uint64_t>(a.dZ) == std::bit_cast<std::uint64_t>(b.dZ);
}

} // namespace

TEST(TrackCsvLine, TakesOnlyRowsAsAnExportWritesThem) {
    const struct {
        const char* text;
        std::size_t taken; // 0: left to the parser
        tagTrackItem item;
    } cases[] = {
        {"7,-12,0.5,999.500000\r\nnext", 22, {7, -12, 0.5, 999.5}},
        {"7,1,2,3\n", 8, {7, 1, 2, 3}},
        {"7,1,2,3\rnext", 8, {7, 1, 2, 3}},                   // a CR alone ends the line
        {"-1,.5,5.,-0\r\n", 13, {4294967295u, 0.5, 5, -0.0}}, // the index's low 32 bits
        {"4294967296,1,2,3\n", 17, {0, 1, 2, 3}},
        {"7,1,2,3\r", 0, {}},     // its LF may be in the next read
        {"7,1,2,3", 0, {}},       // no line end yet
        {"7,1,2,3,4\n", 0, {}},   // a fifth field
        {"7,1,2\n", 0, {}},       // a short row, skipped by the rules
        {"+7,1,2,3\n", 0, {}},    // a sign the shortcut does not take
        {" 7,1,2,3\n", 0, {}},    // white space
        {"7,1e3,2,3\n", 0, {}},   // an exponent
        {"7,1,2,\"3\"\n", 0, {}}, // quotes
        {"7,,2,3\n", 0, {}},      // an empty field
        {"7,--1,2,3\n", 0, {}},
        {"1234567890123456789,1,2,3\n", 0, {}},  // 19 digits of index
        {"7,12345678901234567890,2,3\n", 0, {}}, // 20 digits
        {"\n7,1,2,3\n", 0, {}},                  // a blank line first
        // Not numbers, as the export writes them; other spellings go to the parser.
        {"7,nan,inf,-inf\r\n", 16, {7, std::nan(""), HUGE_VAL, -HUGE_VAL}},
        {"7,-inf,nan,nan\n", 15, {7, -HUGE_VAL, std::nan(""), std::nan("")}},
        {"7,NaN,1,2\n", 0, {}},
        {"7,nanx,1,2\n", 0, {}},
        {"7,infinity,1,2\n", 0, {}},
        {"7,1,2,nan", 0, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        tagTrackItem item;
        const std::size_t taken = ParseTrackLine(c.text, item);
        ASSERT_EQ(taken, c.taken) << c.text;
        if (taken != 0) {
            EXPECT_EQ(item.dwIndex, c.item.dwIndex) << c.text;
            for (const auto m : {&tagTrackItem::dX, &tagTrackItem::dY, &tagTrackItem::dZ}) {
                EXPECT_TRUE(item.*m == c.item.*m || (std::isnan(item.*m) && std::isnan(c.item.*m)))
                    << c.text;
            }
            EXPECT_EQ(std::signbit(item.dZ), std::signbit(c.item.dZ)) << c.text;
        }
    }
}

// Rows of every kind in a random mix, over several of the reader's reads, against the parser
// and the rules on the whole text at once.
TEST(TrackCsvFile, ReadsEveryMixOfRowsAsTheRulesDo) {
    const char* const fields[] = {"0",
                                  "-12",
                                  "999.500000",
                                  "4294967297",
                                  "-0",
                                  ".5",
                                  "5.",
                                  " 3",
                                  "+4",
                                  "1e3",
                                  "\"6\"",
                                  "",
                                  "abc",
                                  "-",
                                  "0.1000000000000000000000001",
                                  "123456789012345678901234",
                                  "-7.25",
                                  "\"1\"\"2\"",
                                  "nan",
                                  "inf",
                                  "-inf",
                                  "NaN",
                                  "-Infinity",
                                  "#DIV/0!",
                                  "nano"};
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
    std::mt19937 random(5);
    std::string text = "\xEF\xBB\xBFIndex,D0:INT,D1:DINT,D2:REAL\r\n";
    while (text.size() < 1200000) {
        const int count = random() % 8 == 0 ? int(random() % 6) + 1 : 4;
        for (int f = 0; f < count; ++f) {
            if (f > 0) {
                text += ',';
            }
            // Mostly the export's own forms, so that long runs of the shortcut are met.
            text += random() % 4 != 0 ? std::to_string(int(random() % 20000) - 10000)
                                      : fields[random() % std::size(fields)];
        }
        text += random() % 4 != 0 ? "\r\n" : ends[random() % std::size(ends)];
    }
    text += "1,2,3,4"; // the last row without a line end
    const std::vector<tagTrackItem> expected = ByTheRules(std::string_view(text).substr(3));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mix.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    std::array<tagCsvChannel, kCsvChannels> channels;
    CTrackStore track;
    ASSERT_TRUE(ReadTrackCsvFile(path, channels, track));
    ASSERT_EQ(track.GetSize(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(Same(track[i], expected[i])) << "point " << i;
    }
}

// A NaN or an infinity in any channel, of any type but BOOL, comes back from the export as it
// was recorded (not as 0, a point at the origin), through the shortcut and through the rules;
// so do the spellings a spreadsheet or another program gives; a state file keeps them too.
TEST(TrackCsvFile, ValuesThatAreNotNumbersSurviveTheRoundTrip) {
    const double kNaN = std::nan("");
    const std::vector<tagTrackItem> points = {{0, kNaN, 1.5, 2},      {1, 3, HUGE_VAL, -4},
                                              {2, 5, 6, -HUGE_VAL},   {3, -HUGE_VAL, kNaN, 7},
                                              {4, HUGE_VAL, 8, kNaN}, {5, kNaN, kNaN, kNaN},
                                              {6, 9.25, -10.5, 11.75}};
    QTemporaryDir dir;
    for (const EnumGCMDataType type : {GCM_REAL, GCM_DINT, GCM_INT}) {
        std::vector<tagOscilloElem> elems(3);
        for (std::size_t c = 0; c < 3; ++c) {
            elems[c].strName = QStringLiteral("D%1").arg(c);
            elems[c].eDataType = type;
        }
        CTrackStore track;
        for (const tagTrackItem& p : points) {
            track.Add(p);
        }
        const QString path = dir.filePath(QStringLiteral("round.csv"));
        ASSERT_TRUE(WriteTrackCsvFile(path, elems, track));
        std::array<tagCsvChannel, kCsvChannels> channels;
        CTrackStore back;
        ASSERT_TRUE(ReadTrackCsvFile(path, channels, back));
        ASSERT_EQ(back.GetSize(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double want[3] = {points[i].dX, points[i].dY, points[i].dZ};
            const double got[3] = {back[i].dX, back[i].dY, back[i].dZ};
            for (int c = 0; c < 3; ++c) {
                const double expected =
                    std::isfinite(want[c]) && type != GCM_REAL ? std::trunc(want[c]) : want[c];
                EXPECT_TRUE(got[c] == expected || (std::isnan(got[c]) && std::isnan(expected)))
                    << "type " << int(type) << " point " << i << " channel " << c << ": " << got[c];
            }
        }
    }
    // The state file keeps the doubles as they are, NaN and infinities too.
    tagTrackFile file;
    for (const tagTrackItem& p : points) {
        file.track.Add(p);
    }
    tagStorageFault fault;
    const QString data = dir.filePath(QStringLiteral("round.data"));
    ASSERT_TRUE(SaveTrackFile(data, file, fault)) << fault.Describe().toStdString();
    tagTrackFile loaded;
    ASSERT_TRUE(LoadTrackFile(data, loaded, fault)) << fault.Describe().toStdString();
    ASSERT_EQ(loaded.track.GetSize(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(Same(loaded.track[i], points[i])) << "point " << i;
    }

    const struct {
        const char* field;
        double value;
    } spellings[] = {
        {"nan", kNaN},
        {"NaN", kNaN},
        {"-nan", kNaN},
        {" NAN ", kNaN},
        {"nan(0x1)", kNaN},
        {"inf", HUGE_VAL},
        {"+Inf", HUGE_VAL},
        {"-inf", -HUGE_VAL},
        {"INF", HUGE_VAL},
        {"Infinity", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"#NUM!", kNaN},
        {"#DIV/0!", kNaN},
        {"#N/A", kNaN},
        {" #VALUE! ", kNaN},
        {"#NAME?", kNaN},
        {"#REF!", kNaN},
        {"#NULL!", kNaN},
        {"Err:502", kNaN},
        {"\"nan\"", kNaN},
        {"\"-inf\"", -HUGE_VAL},
        // Everything else as before: what is no number is 0, a number's front is the number.
        {"Err:", 0.0},
        {"#N/A!", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"1e999", 0.0},
        {"12abc", 12.0},
        {"in", 0.0},
        {"na", 0.0},
    };
    for (const auto& c : spellings) {
        const std::string text = std::string("Index,D0:REAL,D1:REAL,D2:REAL\n1,") + c.field +
                                 ",2,3\n2,4," + c.field + ",5\n";
        const std::vector<tagTrackItem> items = ByTheRules(text);
        ASSERT_EQ(items.size(), 2u) << c.field;
        for (const double v : {items[0].dX, items[1].dY}) {
            EXPECT_TRUE(v == c.value || (std::isnan(v) && std::isnan(c.value)))
                << c.field << " read as " << v;
        }
    }
}
