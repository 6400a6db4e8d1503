// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a reference path read from arbitrary bytes (the first byte picks G-code,
// CSV or DXF), then a small track's contour error against it and an alignment fit, so that whatever
// geometry a file can make goes through the walk.

#include "analysis/ContourError.h"
#include "storage/ReferenceDxf.h"
#include "storage/ReferenceFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const tagReferenceRead read = data[0] % 3 == 0   ? ReadGCodeReference(text)
                                  : data[0] % 3 == 1 ? ReadCsvReference(text)
                                                     : ReadDxfReference(text);
    if (!read.bOk) {
        if (!read.path.elements.empty()) {
            __builtin_trap(); // a refused file keeps nothing
        }
        return 0;
    }
    CTrackStore track;
    for (std::uint32_t i = 0; i < 64; ++i) {
        const double a = 0.1 * i;
        track.Add({i, 20.0 * std::cos(a), 20.0 * std::sin(a), 0.0});
    }
    kestrace::analysis::PathSelection sel;
    sel.nPlane = read.path.nPlane;
    kestrace::analysis::RunContourError(track, sel, read.path, {});
    kestrace::analysis::Alignment a;
    kestrace::analysis::FitAlignment(track, sel, read.path, a);
    return 0;
}
