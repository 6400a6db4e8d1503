// SPDX-License-Identifier: GPL-3.0-or-later
// The journal reader on any bytes, handed out in pieces of any size: it never reads outside
// what it was given, never loops, and holds at most one record. Every record it gives goes
// through its own decoder (the set-up through the state file's). The same bytes as a file are
// then read as `kestrace-cli` reads a journal on its own: the track it gives holds the points
// the replay counts.

#include "storage/JournalFormat.h"
#include "storage/JournalReplay.h"
#include "storage/StateDocument.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The journal as a file in memory, through its /proc path.
void Replay(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("journal", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) {
        std::abort();
    }
    tagStateFields fields;
    CTrackStore track;
    kestrace::journal::tagReplayResult result;
    tagStorageFault fault;
    if (kestrace::journal::LoadJournalTrack(QStringLiteral("/proc/self/fd/%1").arg(fd), fields,
                                            track, result, fault) &&
        (track.GetSize() != result.nPoints || result.nValidEnd > size)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Replay(data + 1, size - 1);
    const std::size_t piece = std::size_t(data[0]) + 1;
    std::size_t at = 1;
    kestrace::journal::CReader reader([&](std::uint8_t* buffer, std::size_t n) {
        const std::size_t k = std::min({n, piece, size - at});
        std::memcpy(buffer, data + at, k);
        at += k;
        return k;
    });
    if (!reader.ReadHeader()) {
        return 0;
    }
    kestrace::journal::RecordType type;
    const std::uint8_t* payload = nullptr;
    std::size_t length = 0;
    double sum = 0;
    while (reader.Next(type, payload, length)) {
        if (type == kestrace::journal::RecordType::Points) {
            for (std::size_t i = 0; i + kestrace::journal::kPointSize <= length;
                 i += kestrace::journal::kPointSize) {
                sum += kestrace::journal::DecodePoint(payload + i).dX;
            }
        } else if (type == kestrace::journal::RecordType::Base) {
            tagFileIdentity base;
            kestrace::journal::DecodeBase(payload, length, base);
        } else if (type == kestrace::journal::RecordType::Fields) {
            tagStateFields fields;
            if (kestrace::journal::DecodeFields(payload, length, fields) &&
                fields.arrElems.size() != tagStateFields().arrElems.size()) {
                std::abort(); // the set-up keeps its number of channels
            }
        } else if (type == kestrace::journal::RecordType::ImportBegin) {
            std::uint64_t points = 0;
            kestrace::journal::DecodeImportBegin(payload, length, points);
        }
    }
    return sum == 1.5 && reader.ValidEnd() > size ? 1 : 0;
}
