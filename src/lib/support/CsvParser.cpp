// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvParser.h"

#include <algorithm>

bool CCsvParser::TakePlainLine(std::string_view& input, tagCsvRow& row) {
    for (;;) {
        // Within this length the byte-by-byte reading could not reach the limit either.
        const std::size_t reach =
            std::min(input.size(), m_nMaxRowBytes / (1 + sizeof(m_row.fields[0])));
        std::size_t start = 0;
        std::size_t i = 0;
        row.fields.clear();
        for (; i < reach; ++i) {
            const char c = input[i];
            if (c == ',') {
                row.fields.emplace_back(start, i - start);
                start = i + 1;
            } else if (c == '\n' || c == '\r' || c == '"') {
                break;
            }
        }
        if (i == reach || input[i] == '"') {
            row.fields.clear();
            return false;
        }
        std::size_t next = i + 1;
        if (input[i] == '\r') {
            if (next == input.size()) {
                m_bCrPending = true; // an LF in the next piece belongs to this line
            } else if (input[next] == '\n') {
                ++next;
            }
        }
        if (i == 0) { // a blank line carries no row
            input.remove_prefix(next);
            if (input.empty() || m_bCrPending) {
                return false;
            }
            continue;
        }
        row.fields.emplace_back(start, i - start);
        row.bytes.clear();
        row.text = input.substr(0, i);
        input.remove_prefix(next);
        return true;
    }
}

void CCsvParser::EndField() {
    m_row.fields.emplace_back(m_nFieldStart, m_row.bytes.size() - m_nFieldStart);
    m_nFieldStart = m_row.bytes.size();
}

bool CCsvParser::EndRow(tagCsvRow& row) {
    const bool started = m_bRowStarted;
    if (started) {
        EndField();
        std::swap(row, m_row);
    }
    m_row.Clear();
    m_nFieldStart = 0;
    m_bRowStarted = false;
    return started;
}

CCsvParser::EnumStatus CCsvParser::Next(std::string_view& input, bool atEnd, tagCsvRow& row) {
    if (m_eFinal != CSV_NEED_MORE) {
        return m_eFinal;
    }
    while (!input.empty()) {
        if (!m_bRowStarted && !m_bCrPending && !m_bInQuotes && !m_bQuotePending) {
            if (TakePlainLine(input, row)) {
                return CSV_ROW;
            }
            if (input.empty()) {
                break; // blank lines only
            }
        }
        const char c = input.front();
        input.remove_prefix(1);
        if (m_bCrPending) {
            m_bCrPending = false;
            if (c == '\n') {
                continue;
            }
        }
        if (m_bQuotePending) {
            m_bQuotePending = false;
            if (c == '"') {
                m_row.bytes += '"'; // a doubled quote is one quote
                continue;
            }
            m_bInQuotes = false; // the quote closed the quoted part; c is read below
        }
        if (m_bInQuotes) {
            if (c == '"') {
                m_bQuotePending = true;
            } else {
                // The run up to the next quote in one piece.
                const std::size_t run = std::min(input.find('"'), input.size());
                m_row.bytes += c;
                m_row.bytes.append(input.data(), run);
                input.remove_prefix(run);
            }
        } else if (c == '"' && m_row.bytes.size() == m_nFieldStart) {
            m_bInQuotes = true;
            m_bRowStarted = true;
        } else if (c == ',') {
            EndField();
            m_bRowStarted = true;
        } else if (c == '\r' || c == '\n') {
            m_bCrPending = c == '\r';
            if (EndRow(row)) {
                return CSV_ROW;
            }
            continue;
        } else {
            // The run up to the next comma, quote or line end in one piece (a quote there is
            // literal too, the field being no longer empty).
            const std::size_t run = std::min(input.find_first_of(",\r\n"), input.size());
            m_row.bytes += c;
            m_row.bytes.append(input.data(), run);
            input.remove_prefix(run);
            m_bRowStarted = true;
        }
        // Fields count too: a line of commas alone must not grow without end either.
        if (m_row.bytes.size() + m_row.fields.size() * sizeof(m_row.fields[0]) > m_nMaxRowBytes) {
            return m_eFinal = CSV_FAILED;
        }
    }
    if (!atEnd) {
        return CSV_NEED_MORE;
    }
    if (m_bQuotePending) {
        m_bQuotePending = false;
        m_bInQuotes = false;
    }
    if (m_bInQuotes) {
        return m_eFinal = CSV_FAILED;
    }
    if (EndRow(row)) {
        return CSV_ROW; // the last row; the next call answers CSV_END
    }
    return m_eFinal = CSV_END;
}
