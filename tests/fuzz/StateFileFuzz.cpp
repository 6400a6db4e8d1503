// SPDX-License-Identifier: GPL-3.0-or-later
// The state file reader on any bytes: every count and length is checked against what is left,
// so nothing is allocated for an impossible one and nothing is read past the end.

#include "storage/StateArchive.h"
#include "storage/StateDocument.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    tagStateFields fields;
    CTrackStore track;
    try {
        CStateArchive ar(buffer, false, qint64(size));
        SerializeStateFields(ar, fields);
        SerializeTrackRecords(ar, track);
    } catch (const CArchiveException&) {
    }
    return 0;
}
