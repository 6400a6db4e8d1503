// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the CSV import's parsing on arbitrary bytes. The first byte sets the size
// of the pieces the bytes arrive in (as a file is read in chunks), or all at once, and a small
// row limit, so that long rows and pieces cut anywhere are both reached; the first row goes
// through the header rules, every later one through the data-row rules. The same bytes read a byte
// at a time (where no whole line is ever at hand) must give the same rows, and so must the
// shortcut for rows as an export writes them.

#include "storage/TrackCsv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows and the final status when the bytes arrive in pieces of `piece`.
CCsvParser::EnumStatus ReadAll(std::string_view rest, std::size_t piece, std::size_t limit,
                               Rows* rows, tagCsvRow& row) {
    CCsvParser parser(limit);
    std::string_view input;
    for (;;) {
        const CCsvParser::EnumStatus status = parser.Next(input, rest.empty(), row);
        if (status == CCsvParser::CSV_NEED_MORE) {
            input = rest.substr(0, piece);
            rest.remove_prefix(input.size());
            continue;
        }
        if (status != CCsvParser::CSV_ROW) {
            return status;
        }
        if (row.Text().size() > limit) {
            std::abort(); // the row limit must hold
        }
        if (rows) {
            auto& fields = rows->emplace_back();
            for (std::size_t i = 0; i < row.Count(); ++i) {
                fields.emplace_back(row.Field(i));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t piece = data[0] & 0x80 ? bytes.size() + 1 : 1 + data[0] % 17;
    const std::size_t limit = 64 + data[0] * 8;
    Rows rows, bytewise;
    tagCsvRow row;
    const CCsvParser::EnumStatus end = ReadAll(bytes, piece, limit, &rows, row);
    if (ReadAll(bytes, 1, limit, &bytewise, row) != end || bytewise != rows) {
        std::abort();
    }
    // The shortcut for rows as an export writes them, tried wherever a row begins: a row it
    // takes must be exactly one row to the parser, read by the rules to the same point.
    {
        std::string_view rest = bytes;
        CCsvParser parser(limit);
        for (;;) {
            tagTrackItem fast;
            const std::size_t taken = parser.AtRowStart() ? ParseTrackLine(rest, fast) : 0;
            if (taken == 0) {
                if (parser.Next(rest, true, row) != CCsvParser::CSV_ROW) {
                    break;
                }
                continue;
            }
            std::string_view line = rest.substr(0, taken);
            CCsvParser alone; // the reader's own limit, far above such a row
            tagTrackItem slow;
            if (alone.Next(line, true, row) != CCsvParser::CSV_ROW || !ParseTrackRow(row, slow) ||
                alone.Next(line, true, row) != CCsvParser::CSV_END ||
                std::memcmp(&fast.dX, &slow.dX, 3 * sizeof(double)) != 0 ||
                fast.dwIndex != slow.dwIndex) {
                std::abort();
            }
            rest.remove_prefix(taken);
        }
    }
    std::array<tagCsvChannel, kCsvChannels> channels;
    tagTrackItem item;
    bool header = true;
    for (const auto& fields : rows) {
        tagCsvRow parsed;
        for (const std::string& f : fields) {
            parsed.fields.emplace_back(parsed.bytes.size(), f.size());
            parsed.bytes += f;
        }
        if (header) {
            (void)ParseTrackHeader(parsed, channels);
            header = false;
        } else {
            (void)ParseTrackRow(parsed, item);
        }
    }
    return 0;
}
