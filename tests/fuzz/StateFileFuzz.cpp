// SPDX-License-Identifier: GPL-3.0-or-later
// The state file reader on any bytes: every count and length is checked against what is left,
// so nothing is allocated for an impossible one and nothing is read past the end. What a file
// gave is saved as the window saves it at its close, and must load again the same.

#include "storage/StateArchive.h"
#include "storage/StateDocument.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>

namespace {

// Fields and points from bytes; false when the reading threw (what it read stays).
bool Load(const QByteArray& bytes, tagStateFields& fields, CTrackStore& track) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        CStateArchive ar(buffer, false, qint64(bytes.size()));
        SerializeStateFields(ar, fields);
        SerializeTrackRecords(ar, track);
        CRunPeriods periods; // the marks after the points
        SerializeRunPeriods(ar, periods, fields.nPeriod, track.GetSize());
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

QByteArray Save(const tagStateFields& fields, CTrackStore& track) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tagStateFields copy = fields;
    CStateArchive ar(buffer, true);
    SerializeStateFields(ar, copy);
    SerializeTrackRecords(ar, track);
    ar.Flush();
    return buffer.data();
}

bool SameFields(const tagStateFields& a, const tagStateFields& b) {
    if (a.arrElems.size() != b.arrElems.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.arrElems.size(); ++i) {
        const tagOscilloElem& x = a.arrElems[i];
        const tagOscilloElem& y = b.arrElems[i];
        if (x.strName != y.strName || x.wObjCode != y.wObjCode || x.eDataType != y.eDataType ||
            x.crColor != y.crColor) {
            return false;
        }
    }
    // Byte for byte: a range that is NaN stays NaN.
    return a.nInterface == b.nInterface &&
           std::memcmp(&a.serialInfo, &b.serialInfo, sizeof a.serialInfo) == 0 &&
           a.nPeriod == b.nPeriod &&
           std::memcmp(a.dAxisRange, b.dAxisRange, sizeof a.dAxisRange) == 0 &&
           a.nPlane == b.nPlane && a.bAutoAdjust == b.bAutoAdjust &&
           a.bEqualScale == b.bEqualScale && a.crTrack == b.crTrack && a.bMaximized == b.bMaximized;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    tagStateFields fields;
    CTrackStore track;
    if (!Load(bytes, fields, track)) {
        return 0;
    }
    tagStateFields again;
    CTrackStore points;
    if (!Load(Save(fields, track), again, points) || !SameFields(fields, again) ||
        points.GetSize() != track.GetSize()) {
        std::abort();
    }
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        const tagTrackItem& a = track[i];
        const tagTrackItem& b = points[i];
        if (a.dwIndex != b.dwIndex || std::memcmp(&a.dX, &b.dX, 3 * sizeof(double)) != 0) {
            std::abort();
        }
    }
    return 0;
}
