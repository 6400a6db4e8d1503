// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/CsvDataManager.h"
#include "lib/support/CsvParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saves and loads CSV files in a temporary folder and compares rows, exact bytes and result codes,
// where 1 is success and 0 failure. The fixture's helpers write and read raw bytes and convert
// between row lists and plain string lists. The last part drives the incremental parser directly:
// ParseInPieces feeds it a text in pieces of a chosen size, and the rows and final status must not
// depend on that size.
class CsvFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QString Write(const char* name, const QByteArray& bytes) const {
        const QString path = PathOf(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't
        // be used in a function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Leaving the function destroys file, which flushes and closes it, so the caller can open
        // the path at once.
        return path;
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static CCsvList Rows(std::initializer_list<QStringList> rows) {
        CCsvList list;
        for (const QStringList& r : rows) {
            list.push_back(tagCsvData{r});
        }
        return list;
    }

    static std::vector<QStringList> Fields(const CCsvList& list) {
        std::vector<QStringList> out;
        for (const tagCsvData& row : list) {
            out.push_back(row.arrData);
        }
        return out;
    }
};

TEST_F(CsvFiles, AwkwardFieldsSurviveTheRoundTrip) {
    // Rows have four fields or one. The row holding one empty field has to come back too, so it
    // can't be written as a blank line, which loads as no row.
    const CCsvList rows = Rows({
        {"Index", "AXIS1(Input1-ActPosition):DINT", "D1:INT", "D2:REAL"},
        {"a,b", "say \"hi\"", "two\nlines", "cr\r\nlf"},
        {"", "", "", ""},
        {QString::fromUtf8("轴一"), QString::fromUtf8("位置,速度"), " padded ", "\"\""},
        {""},
        {"only"},
    });
    const QString path = PathOf("round.csv");
    ASSERT_EQ(CCsvDataManager::SaveData(rows, path), 1);

    CCsvList back;
    ASSERT_EQ(CCsvDataManager::LoadData(back, path), 1);
    EXPECT_EQ(Fields(back), Fields(rows));
}

TEST_F(CsvFiles, WrittenWithByteOrderMarkCrlfAndMinimalQuoting) {
    const QString path = PathOf("out.csv");
    ASSERT_EQ(CCsvDataManager::SaveData(Rows({{"Index", "a,b"}, {"1", "x\"y"}}), path), 1);
    EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBFIndex,\"a,b\"\r\n1,\"x\"\"y\"\r\n"));
}

TEST_F(CsvFiles, ReadsEveryLineEndingWithOrWithoutMark) {
    const std::vector<QStringList> expected{{"Index", "X"}, {"1", "2"}};
    const QByteArray variants[] = {
        "Index,X\r\n1,2\r\n",         "Index,X\n1,2\n", "Index,X\n1,2",
        "\xEF\xBB\xBFIndex,X\r\n1,2",
        "Index,X\r\n\r\n1,2\r\n\r\n", // blank lines carry no row
    };
    for (const QByteArray& bytes : variants) {
        CCsvList rows;
        // The same name is reused; opening it with WriteOnly truncates the previous variant.
        ASSERT_EQ(CCsvDataManager::LoadData(rows, Write("in.csv", bytes)), 1);
        EXPECT_EQ(Fields(rows), expected) << bytes.toStdString();
    }
}

TEST_F(CsvFiles, QuotedFieldMaySpanLinesAndStrayQuotesStayLiteral) {
    CCsvList rows;
    ASSERT_EQ(CCsvDataManager::LoadData(rows, Write("q.csv", "\"a\r\nb\",c\"d\nz")), 1);
    // The second field doesn't begin with a quote, so the one inside it is ordinary text. The last
    // record needs no line end.
    EXPECT_EQ(Fields(rows), (std::vector<QStringList>{{"a\r\nb", "c\"d"}, {"z"}}));
}

TEST_F(CsvFiles, UnterminatedQuoteFailsAndLeavesTheListEmpty) {
    CCsvList rows = Rows({{"stale"}});
    // The quote before "open" swallows the rest of the file, line ends included. The complete
    // first line is dropped along with the stale row.
    EXPECT_EQ(CCsvDataManager::LoadData(rows, Write("bad.csv", "Index,X\n1,\"open\n2,3\n")), 0);
    EXPECT_TRUE(rows.empty());
}

TEST_F(CsvFiles, MissingFileFailsAndUnwritablePathKeepsNothingBehind) {
    CCsvList rows = Rows({{"stale"}});
    EXPECT_EQ(CCsvDataManager::LoadData(rows, PathOf("absent.csv")), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(CCsvDataManager::SaveData(Rows({{"a"}}), PathOf("no/such/folder/x.csv")), 0);
}

TEST_F(CsvFiles, EmptyFileIsAnEmptyList) {
    CCsvList rows = Rows({{"stale"}});
    EXPECT_EQ(CCsvDataManager::LoadData(rows, Write("empty.csv", "")), 1);
    EXPECT_TRUE(rows.empty());
}

} // namespace

namespace {

// Rows as field texts, and the final status, for text arriving in pieces of `piece` bytes.
std::pair<std::vector<std::vector<std::string>>, CCsvParser::EnumStatus>
ParseInPieces(std::string_view rest, std::size_t piece, std::size_t limit) {
    CCsvParser parser(limit);
    std::vector<std::vector<std::string>> rows;
    tagCsvRow row;
    std::string_view input;
    for (;;) {
        // The flag turns true once the last piece has been taken from rest, so the parser gets
        // that piece and the end together. After a row, input isn't advanced here, so Next has to
        // consume it.
        const CCsvParser::EnumStatus status = parser.Next(input, rest.empty(), row);
        if (status == CCsvParser::CSV_NEED_MORE) {
            // The previous view is dropped, so the parser must have kept the bytes of an
            // unfinished row itself.
            input = rest.substr(0, piece);
            // Goes by the size of input, since the last piece may be shorter than piece and
            // removing more than rest holds is undefined.
            rest.remove_prefix(input.size());
        } else if (status == CCsvParser::CSV_ROW) {
            auto& fields = rows.emplace_back();
            for (std::size_t i = 0; i < row.Count(); ++i) {
                // Copies the text, because row is reused for the next call.
                fields.emplace_back(row.Field(i));
            }
        } else {
            return {rows, status};
        }
    }
}

} // namespace

// Whole lines are split in place; cut anywhere, or read a byte at a time, the rows are the same.
TEST(CsvParser, LinesReadWholeGiveWhatBytesReadOneByOneGive) {
    using Rows = std::vector<std::vector<std::string>>;
    // A lone CR ends a line just as LF and CRLF do. Blank lines give no row, but ",e" gives an
    // empty field followed by e.
    const struct {
        const char* what;
        std::string text;
        Rows rows;
        CCsvParser::EnumStatus end;
    } cases[] = {
        {"line ends",
         "a,b\r\nc\rd\n\r\n\n,e\n",
         {{"a", "b"}, {"c"}, {"d"}, {"", "e"}},
         CCsvParser::CSV_END},
        {"no last line end", "1,2\n3", {{"1", "2"}, {"3"}}, CCsvParser::CSV_END},
        {"quote after plain lines",
         "x\n\"q,\"\"r\",s\nt\n",
         {{"x"}, {"q,\"r", "s"}, {"t"}},
         CCsvParser::CSV_END},
        {"stray quote", "ab\"c,d\n", {{"ab\"c", "d"}}, CCsvParser::CSV_END},
        {"blank lines only", "\r\n\n\r", {}, CCsvParser::CSV_END},
        {"open quote", "a\n\"b\n", {{"a"}}, CCsvParser::CSV_FAILED},
        {"row over the limit",
         "short\n" + std::string(200, 'x') + "\n",
         {{"short"}},
         CCsvParser::CSV_FAILED},
    };
    for (const auto& c : cases) {
        // One byte at a time splits CRLF pairs and doubled quotes between calls; the size plus one
        // hands over the whole text at once.
        for (const std::size_t piece :
             {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), c.text.size() + 1}) {
            // With a limit of 100 the line of 200 x fails, while the row "short" before it is
            // still returned.
            const auto [rows, end] = ParseInPieces(c.text, piece, 100);
            EXPECT_EQ(rows, c.rows) << c.what << ", pieces of " << piece;
            EXPECT_EQ(end, c.end) << c.what << ", pieces of " << piece;
        }
    }
}
