// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvDataManager.h"

#include "CsvFile.h"

// Carries rows of text between memory and a CSV file, one row at a time through CCsvWriter and
// CCsvReader. SaveData turns each field into UTF-8 and cancels the writer if a row fails; LoadData
// turns the bytes back into strings.
int CCsvDataManager::SaveData(const CCsvList& list, const QString& strPath) {
    CCsvWriter writer;
    if (!writer.Open(strPath)) {
        return 0;
    }
    std::vector<QByteArray> utf8;
    std::vector<std::string_view> fields;
    for (const tagCsvData& row : list) {
        utf8.clear();
        fields.clear();
        for (const QString& field : row.arrData) {
            utf8.push_back(field.toUtf8());
        }
        // The views borrow the bytes in utf8, so that vector must stay unchanged until WriteRow
        // returns.
        for (const QByteArray& field : utf8) {
            fields.emplace_back(field.constData(), std::size_t(field.size()));
        }
        if (!writer.WriteRow(fields)) {
            writer.Cancel();
            return 0;
        }
    }
    return writer.Commit() ? 1 : 0;
}

int CCsvDataManager::LoadData(CCsvList& list, const QString& strPath) {
    list.clear();
    // Whole files are read into memory here: no row may be longer than the limit.
    CCsvReader reader;
    if (!reader.Open(strPath)) {
        return 0;
    }
    // Rows gather here and are swapped in only at the end of the text, so a failure halfway leaves
    // the caller's list empty.
    CCsvList rows;
    tagCsvRow row;
    for (;;) {
        switch (reader.ReadRow(row)) {
        case CCsvReader::CSV_READ_ROW: {
            tagCsvData data;
            for (std::size_t i = 0; i < row.Count(); ++i) {
                const std::string_view field = row.Field(i);
                data.arrData.append(QString::fromUtf8(field.data(), qsizetype(field.size())));
            }
            rows.push_back(std::move(data));
            break;
        }
        case CCsvReader::CSV_READ_END:
            list.swap(rows);
            return 1;
        case CCsvReader::CSV_READ_FAILED:
            return 0;
        }
    }
}
