// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvFile.h"

#include <cerrno>

namespace {

// Streams CSV rows between a file and memory buffers. ReadRow gives the parser what is left of the
// last chunk and reads another once that is used up. WriteRow and WritePlainRows collect bytes,
// which Flush and Put pass to the file. Both classes need Open first, and a writer ends with
// Commit or Cancel, which let go of its file.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr std::size_t kChunk = 1 << 18;
constexpr std::size_t kFlushSize = 1 << 20;
constexpr std::size_t kWriteBackSize = 8 << 20; // the disk starts on a long file this often

bool NeedsQuotes(std::string_view field) {
    // A plain loop: find_first_of looks each byte up in the set with a call of its own.
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

CCsvReader::CCsvReader(std::size_t nMaxRowBytes) : m_parser(nMaxRowBytes) {}

// One reader serves one file: the parser, the pending bytes and the first-chunk flag are not reset
// here.
bool CCsvReader::Open(const QString& strPath) {
    m_file.setFileName(strPath);
    m_nErrno = 0;
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_nErrno = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

CCsvReader::EnumResult CCsvReader::ReadRow(tagCsvRow& row) {
    for (;;) {
        switch (m_parser.Next(m_pending, m_bAtEnd, row)) {
        case CCsvParser::CSV_ROW:
            return CSV_READ_ROW;
        case CCsvParser::CSV_END:
            return CSV_READ_END;
        case CCsvParser::CSV_FAILED:
            return CSV_READ_FAILED;
        case CCsvParser::CSV_NEED_MORE:
            break;
        }
        // The parser asks for more only when m_pending is empty, so the buffer may be overwritten.
        // The text of a plain row points into it too, and so holds only until the next ReadRow.
        m_buffer.resize(kChunk);
        const qint64 n = m_file.read(m_buffer.data(), qint64(kChunk));
        if (n < 0) {
            m_nErrno = errno != 0 ? errno : EIO;
            return CSV_READ_FAILED;
        }
        m_buffer.resize(std::size_t(n));
        m_pending = m_buffer;
        // After a read of zero bytes the parser runs once more on empty input, which brings out a
        // last row that has no line end.
        m_bAtEnd = n == 0;
        if (m_bFirstChunk) {
            m_bFirstChunk = false;
            if (m_pending.substr(0, 3) == std::string_view(kUtf8Bom, 3)) {
                m_pending.remove_prefix(3);
            }
        }
    }
}

bool CCsvWriter::Open(const QString& strPath) {
    m_file = std::make_unique<CSafeFile>(strPath);
    m_bFailed = false;
    m_nUnsynced = 0;
    m_fault = tagStorageFault();
    // The mark waits in the buffer like any row, so committing without rows still writes these
    // three bytes.
    m_buffer.assign(kUtf8Bom, 3);
    if (!m_file->Open()) {
        m_fault = m_file->Fault();
        return false;
    }
    return true;
}

bool CCsvWriter::WriteRow(const std::vector<std::string_view>& fields) {
    // A lone empty field would otherwise be a blank line, which reads back as no row.
    if (fields.size() == 1 && fields[0].empty()) {
        m_buffer += "\"\"\r\n";
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                m_buffer += ',';
            }
            if (!NeedsQuotes(fields[i])) {
                m_buffer += fields[i];
                continue;
            }
            m_buffer += '"';
            // Inner quotes are doubled: the field 5" pipe is written as "5"" pipe".
            for (char c : fields[i]) {
                if (c == '"') {
                    m_buffer += '"';
                }
                m_buffer += c;
            }
            m_buffer += '"';
        }
        m_buffer += "\r\n";
    }
    // Below the flush size, success means only that the row is buffered; a write error then shows
    // at a later flush or at Commit.
    return m_buffer.size() < kFlushSize || Flush();
}

bool CCsvWriter::WritePlainRows(std::string_view rows) {
    if (m_buffer.size() + rows.size() < kFlushSize) {
        m_buffer += rows;
        return true;
    }
    // A large run goes to the file as it is, after what is buffered.
    return Flush() && Put(rows);
}

bool CCsvWriter::Put(std::string_view bytes) {
    if (!m_file || m_bFailed) {
        return false;
    }
    QIODevice& device = m_file->Device();
    // A short write counts as a failure too. m_bFailed then refuses further writes until the next
    // Open, so Commit cannot put a file with a gap in place.
    if (device.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        m_fault = tagStorageFault::System(m_file->Path(), "write", errno != 0 ? errno : EIO);
        m_bFailed = true;
        return false;
    }
    m_nUnsynced += bytes.size();
    if (m_nUnsynced >= kWriteBackSize) {
        m_file->StartWriteBack();
        m_nUnsynced = 0;
    }
    return true;
}

bool CCsvWriter::Flush() {
    if (!Put(m_buffer)) {
        return false;
    }
    m_buffer.clear();
    return true;
}

bool CCsvWriter::Commit() {
    // The last rows are still in the buffer, so Flush comes first. It also fails when no file is
    // open, which keeps m_file from being used while null.
    const bool ok = Flush() && m_file->Commit();
    if (!ok) {
        // A fault recorded by Put is the earlier cause and is kept.
        if (!m_fault.IsSet() && m_file) {
            m_fault = m_file->Fault();
        }
        Cancel();
    }
    m_file.reset();
    return ok;
}

void CCsvWriter::Cancel() {
    if (m_file) {
        m_file->Cancel();
        m_file.reset();
    }
}
