// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the CSV import's parsing on arbitrary bytes. The first byte sets the size
// of the pieces the bytes arrive in (as a file is read in chunks) and a small row limit, so
// that long rows and pieces cut anywhere are both reached; the first row goes through the
// header rules, every later one through the data-row rules.

#include "storage/TrackCsv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 17;
    CCsvParser parser(64 + data[0] * 8);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    tagCsvRow row;
    bool header = true;
    std::array<tagCsvChannel, kCsvChannels> channels;
    tagTrackItem item;
    std::string_view input;
    for (;;) {
        const CCsvParser::EnumStatus status = parser.Next(input, rest.empty(), row);
        if (status == CCsvParser::CSV_NEED_MORE) {
            input = rest.substr(0, piece);
            rest.remove_prefix(input.size());
            continue;
        }
        if (status != CCsvParser::CSV_ROW) {
            break;
        }
        if (row.bytes.size() > 64 + std::size_t(data[0]) * 8) {
            std::abort(); // the row limit must hold
        }
        if (header) {
            (void)ParseTrackHeader(row, channels);
            header = false;
        } else {
            (void)ParseTrackRow(row, item);
        }
    }
    return 0;
}
