// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track as CSV rows: the header "Index" and one field per channel (name, the drive
// object in parentheses for an axis channel, ":" and the type name), then one row per point.
// Plain C++ on UTF-8 bytes, so that the import's parsing can be fuzzed alone.

#include "acquisition/TrackItem.h"
#include "lib/support/CsvParser.h"

#include <array>
#include <cstdint>
#include <string>

struct tagCsvChannel {
    std::string strName;
    std::uint16_t wObjCode = 0;
    std::string strType; // the type name as written, read with g_StrToDataType
};

inline constexpr std::size_t kCsvChannels = 3;

// The header field of a channel: "D100:INT", "AXIS1(Input1-ActPosition):DINT".
std::string TrackHeaderField(const std::string& strName, std::uint16_t wObjCode,
                             const std::string& strTypeName);

// The header's rules: exactly four non-empty fields, "Index" first, then per channel a ":"
// between name and type; a name with "AXIS" needs a "(", the name is what stands before it,
// the object code that of the first drive object named anywhere in it (0 when none).
bool ParseTrackHeader(const tagCsvRow& row, std::array<tagCsvChannel, kCsvChannels>& channels);

// A data row: the index as a base-10 integer and X, Y, Z as decimal numbers, each read as the
// C library reads them (no number gives 0); NaN and infinities, as the export writes them and
// as LeadingNonFinite reads them, are kept. False for a row of fewer than four fields.
bool ParseTrackRow(const tagCsvRow& row, tagTrackItem& item);

// A data row as an export writes it, read straight from the front of `text`: the index, X, Y
// and Z as plain numbers (see PlainDecimal) or "nan", "inf", "-inf", four fields and the line's end
// (CR, LF or CRLF). The bytes taken, line end included, with the row in item, as ParseTrackRow
// gives it; 0 when the text does not begin with such a row (item may be changed), which the CSV
// reader then reads and ParseTrackRow takes.
std::size_t ParseTrackLine(std::string_view text, tagTrackItem& item);
