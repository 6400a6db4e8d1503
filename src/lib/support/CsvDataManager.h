// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV files as lists of rows of text fields.
//
// Written as UTF-8 with a byte-order mark (spreadsheet programs then show Chinese text),
// CRLF line ends and RFC 4180 quoting. Read with or without the mark, with CRLF or LF line
// ends, and with quoted fields that span lines. Blank lines carry no row.

#include <QString>
#include <QStringList>
#include <vector>

struct tagCsvData {
    QStringList arrData; // the fields of one line
};

using CCsvList = std::vector<tagCsvData>;

class CCsvDataManager {
public:
    // Writes the whole file, replacing an existing one only once everything is written.
    // Nonzero on success.
    static int SaveData(const CCsvList& list, const QString& strPath);

    // Reads the whole file into the list. On failure (unreadable file, a quote left open)
    // returns 0 and leaves the list empty.
    static int LoadData(CCsvList& list, const QString& strPath);
};
