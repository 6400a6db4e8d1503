// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CSV line and field syntax, on bytes (UTF-8), in pieces of any size: fields separated by
// commas, rows ended by CR, LF or CRLF, RFC 4180 quotes (a doubled quote inside quotes is one
// quote; a quoted field may span lines; a quote inside an unquoted field is kept as it
// stands). Blank lines carry no row. Plain C++, so that it can be fuzzed alone.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One row: the unquoted bytes of its fields, one after the other. A plain row (no quote) is
// not copied: its text is then the input's own line, valid while the input is.
struct tagCsvRow {
    std::string bytes;
    std::string_view text; // the plain row's line in the input; empty when bytes hold the row
    std::vector<std::pair<std::size_t, std::size_t>> fields; // offset, length

    std::size_t Count() const { return fields.size(); }
    std::string_view Text() const { return text.empty() ? std::string_view(bytes) : text; }
    std::string_view Field(std::size_t i) const {
        return Text().substr(fields[i].first, fields[i].second);
    }
    void Clear() {
        bytes.clear();
        text = {};
        fields.clear();
    }
};

class CCsvParser {
public:
    // Rows longer than this fail the parse instead of growing without end.
    static constexpr std::size_t kDefaultMaxRowBytes = std::size_t(1) << 20;

    explicit CCsvParser(std::size_t nMaxRowBytes = kDefaultMaxRowBytes)
        : m_nMaxRowBytes(nMaxRowBytes) {}

    enum EnumStatus {
        CSV_ROW,       // row holds the next row
        CSV_NEED_MORE, // input is used up: call again with the next piece
        CSV_END,       // the end of the text (atEnd was given): no more rows
        CSV_FAILED,    // a quote left open at the end, or a row over the limit
    };

    // Parses from the front of input, which it advances. atEnd says that no byte follows the
    // input. After CSV_FAILED or CSV_END the parser stays there.
    EnumStatus Next(std::string_view& input, bool atEnd, tagCsvRow& row);

    // No row is under way: the next byte of the input begins a row (or blank lines).
    bool AtRowStart() const {
        return m_eFinal == CSV_NEED_MORE && !m_bRowStarted && !m_bCrPending && !m_bInQuotes &&
               !m_bQuotePending;
    }

private:
    // A whole line of the input with no quote, split in place; false leaves it to the byte
    // by byte reading (a quote, no line end yet, or a line near the limit).
    bool TakePlainLine(std::string_view& input, tagCsvRow& row);
    void EndField();
    bool EndRow(tagCsvRow& row);

    std::size_t m_nMaxRowBytes;
    tagCsvRow m_row;
    std::size_t m_nFieldStart = 0;
    bool m_bInQuotes = false;
    bool m_bQuotePending = false; // a quote inside quotes, the next byte decides
    bool m_bCrPending = false;    // a CR ended the row; a following LF belongs to it
    bool m_bRowStarted = false;
    EnumStatus m_eFinal = CSV_NEED_MORE;
};
