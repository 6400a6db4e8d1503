// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvParser.h"

#include <algorithm>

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
