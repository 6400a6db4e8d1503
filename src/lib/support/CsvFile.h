// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV files row by row, so that a file of any size needs memory for one row only. The syntax
// is that of CCsvParser; files are written as UTF-8 with a byte-order mark and CRLF, read with
// or without the mark.

#include "CsvParser.h"
#include "SafeFile.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <memory>

class CCsvReader {
public:
    explicit CCsvReader(std::size_t nMaxRowBytes = CCsvParser::kDefaultMaxRowBytes);
    bool Open(const QString& strPath);

    enum EnumResult { CSV_READ_ROW, CSV_READ_END, CSV_READ_FAILED };
    EnumResult ReadRow(tagCsvRow& row);
    // For a caller that reads plain rows itself: the bytes read and not yet parsed when they
    // begin a row (empty otherwise, or when more must be read: ReadRow reads on), and Skip
    // passes over the rows it took from them.
    std::string_view PlainAhead() const {
        return m_parser.AtRowStart() ? m_pending : std::string_view();
    }
    void Skip(std::size_t nBytes) { m_pending.remove_prefix(std::min(nBytes, m_pending.size())); }

    // For progress: bytes read so far and the file's size.
    qint64 Position() const { return m_file.pos(); }
    qint64 Size() const { return m_file.size(); }
    // The system's error number when the file could not be opened or read; 0 for bad syntax.
    int Errno() const { return m_nErrno; }

private:
    QFile m_file;
    CCsvParser m_parser;
    std::string m_buffer;
    std::string_view m_pending;
    bool m_bAtEnd = false;
    bool m_bFirstChunk = true;
    int m_nErrno = 0;
};

class CCsvWriter {
public:
    // Writes to a temporary file beside the path; Commit puts it in place (a pipe or a
    // device is written in place).
    bool Open(const QString& strPath);
    bool WriteRow(const std::vector<std::string_view>& fields);
    // Whole rows already in the file's syntax (fields that need no quotes, each row ended by
    // CRLF), as a writer of numbers makes them.
    bool WritePlainRows(std::string_view rows);
    bool Commit();
    // Drops everything written; an existing file stays as it was.
    void Cancel();
    // What failed and why, with the path.
    const tagStorageFault& Fault() const { return m_fault; }

private:
    bool Put(std::string_view bytes);
    bool Flush();

    std::unique_ptr<CSafeFile> m_file;
    tagStorageFault m_fault;
    std::string m_buffer;
    std::size_t m_nUnsynced = 0; // written since the disk was last asked to start
    bool m_bFailed = false;
};
