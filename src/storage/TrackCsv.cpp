// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackCsv.h"

#include "acquisition/DriveObjects.h"
#include "acquisition/NumberText.h"

// An axis channel's field carries the drive object's name between the channel name and the colon;
// a code that FindDriveObjectByCode does not find (negative result) adds no parentheses.
std::string TrackHeaderField(const std::string& strName, std::uint16_t wObjCode,
                             const std::string& strTypeName) {
    std::string field = strName;
    if (field.find("AXIS") != std::string::npos) {
        const int object = FindDriveObjectByCode(wObjCode);
        if (object >= 0) {
            field += '(';
            field += g_driveObjects[std::size_t(object)].pszName;
            field += ')';
        }
    }
    return field + ':' + strTypeName;
}

// Channels are stored one at a time as their fields pass, so a false return can leave the first
// ones already replaced.
bool ParseTrackHeader(const tagCsvRow& row, std::array<tagCsvChannel, kCsvChannels>& channels) {
    if (row.Count() != 1 + kCsvChannels) {
        return false;
    }
    for (std::size_t i = 0; i < row.Count(); ++i) {
        if (row.Field(i).empty()) {
            return false;
        }
    }
    if (row.Field(0) != "Index") {
        return false;
    }
    for (std::size_t c = 0; c < kCsvChannels; ++c) {
        const std::string_view field = row.Field(c + 1);
        // The first colon splits the field, so a later colon would stay in the type: "D100:INT"
        // gives the name "D100" and the type "INT".
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            return false;
        }
        const std::string_view name = field.substr(0, colon);
        tagCsvChannel channel;
        channel.strType = std::string(field.substr(colon + 1));
        if (name.find("AXIS") != std::string_view::npos) {
            const std::size_t paren = name.find('(');
            if (paren == std::string_view::npos) {
                return false;
            }
            channel.strName = std::string(name.substr(0, paren));
            // The table's order decides between several matches.
            for (const tagDriveObject& object : g_driveObjects) {
                if (name.find(object.pszName) != std::string_view::npos) {
                    channel.wObjCode = object.wCode;
                    break;
                }
            }
        } else {
            channel.strName = std::string(name);
        }
        channels[c] = std::move(channel);
    }
    return true;
}

namespace {

// A coordinate as the C library reads it, but kept when it is not a finite number (an export
// writes NaN and infinities as such): a recorded NaN must not come back as a point at 0.
double FieldValue(std::string_view field) {
    double value = 0.0;
    return LeadingNonFinite(field, value) ? value : LeadingDecimal(field);
}

// A coordinate as an export writes it: a plain decimal, "nan", "inf" or "-inf".
std::size_t PlainValue(std::string_view text, double& value) {
    const std::size_t taken = PlainDecimal(text, value);
    return taken != 0 ? taken : PlainNonFinite(text, value);
}

} // namespace

bool ParseTrackRow(const tagCsvRow& row, tagTrackItem& item) {
    if (row.Count() < 1 + kCsvChannels) {
        return false;
    }
    // As a C long taken into a 32-bit field: the low 32 bits.
    item.dwIndex = std::uint32_t(std::uint64_t(LeadingInteger64(row.Field(0))));
    item.dX = FieldValue(row.Field(1));
    item.dY = FieldValue(row.Field(2));
    item.dZ = FieldValue(row.Field(3));
    return true;
}

std::size_t ParseTrackLine(std::string_view text, tagTrackItem& item) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // The index: one "-" at most and up to 18 digits, which cannot overflow.
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    const char* const digits = p;
    std::uint64_t index = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        index = index * 10 + std::uint64_t(*p - '0');
    }
    if (p == digits || p - digits > 18 || p == end || *p != ',') {
        return 0;
    }
    item.dwIndex = std::uint32_t(negative ? 0 - index : index);
    double* const values[kCsvChannels] = {&item.dX, &item.dY, &item.dZ};
    for (std::size_t c = 0; c < kCsvChannels; ++c) {
        ++p; // the comma
        const std::size_t taken = PlainValue(std::string_view(p, std::size_t(end - p)), *values[c]);
        p += taken;
        if (taken == 0 || p == end || (c + 1 < kCsvChannels && *p != ',')) {
            return 0;
        }
    }
    // The line's end; a CR last in the text may have its LF still to come.
    if (*p == '\n') {
        return std::size_t(p + 1 - text.data());
    }
    if (*p != '\r' || p + 1 == end) {
        return 0;
    }
    return std::size_t(p + (p[1] == '\n' ? 2 : 1) - text.data());
}
