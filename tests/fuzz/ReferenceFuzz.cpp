// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a reference path read from arbitrary bytes (the first byte picks G-code,
// CSV or DXF), then a small track's contour error against it and an alignment fit, so that whatever
// geometry a file can make goes through the walk. A path read has finite geometry, and what is
// computed against it is finite: a figure is never shown as NaN or infinity.

#include "analysis/ContourError.h"
#include "storage/ReferenceDxf.h"
#include "storage/ReferenceFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool Finite(const kestrace::analysis::RefPoint& p) {
    return std::isfinite(p.h) && std::isfinite(p.v);
}

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

} // namespace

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
    for (const kestrace::analysis::RefElement& e : read.path.elements) {
        Check(Finite(e.a) && Finite(e.b) && std::isfinite(e.Length()));
        if (e.eKind == kestrace::analysis::RefElement::Arc) {
            Check(Finite(e.c) && std::isfinite(e.dSweep) && e.dRadius > 0.0);
        }
    }
    CTrackStore track;
    for (std::uint32_t i = 0; i < 64; ++i) {
        const double a = 0.1 * i;
        track.Add({i, 20.0 * std::cos(a), 20.0 * std::sin(a), 0.0});
    }
    kestrace::analysis::PathSelection sel;
    sel.nPlane = read.path.nPlane;
    const kestrace::analysis::ContourResult result = kestrace::analysis::RunContourError(
        track, sel, read.path, {}, [](std::size_t, double error, double along) {
            Check(std::isfinite(error) && std::isfinite(along));
        });
    if (result.bValid) {
        Check(std::isfinite(result.whole.dMax) && std::isfinite(result.whole.dMin) &&
              std::isfinite(result.whole.Rms()));
        for (const kestrace::analysis::CornerResult& c : result.corners) {
            Check(!c.bSeen || (std::isfinite(c.dDeviation) && std::isfinite(c.dMaxError)));
        }
    }
    kestrace::analysis::Alignment a;
    if (kestrace::analysis::FitAlignment(track, sel, read.path, a)) {
        Check(std::isfinite(a.dx) && std::isfinite(a.dy) && std::isfinite(a.dRotationDeg));
    }
    return 0;
}
