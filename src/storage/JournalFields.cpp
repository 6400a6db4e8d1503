// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up in a journal record: the state file's own encoding of its fields.

#include "JournalFormat.h"
#include "StateArchive.h"
#include "StateDocument.h"

#include <QBuffer>
#include <algorithm>

namespace kestrace::journal {

// Turns the set-up into a Fields record and back, with SerializeStateFields run over a memory
// buffer in both directions. Period marks, when there are any, form a tail behind the fields.
std::vector<std::uint8_t> FieldsRecord(const tagStateFields& fields,
                                       const std::vector<tagPeriodMark>* periods) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // SerializeStateFields also fills fields when reading, so it cannot work on the const input
    // itself.
    tagStateFields copy = fields;
    CStateArchive ar(buffer, true);
    SerializeStateFields(ar, copy);
    if (periods && !periods->empty()) {
        // After the fields, where a reader that knows none stops.
        std::vector<std::uint8_t> marks = EncodePeriodMarks(*periods);
        ar.Bytes(marks.data(), marks.size());
    }
    // The buffer is read just below, so whatever the archive still holds must reach it first.
    ar.Flush();
    const QByteArray& bytes = buffer.data();
    return Record(RecordType::Fields, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  std::size_t(bytes.size()));
}

bool DecodeFields(const std::uint8_t* data, std::size_t size, tagStateFields& fields,
                  std::vector<tagPeriodMark>* periods) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Decoded into a copy: an archive exception halfway leaves the caller's fields and periods as
    // they were.
    tagStateFields read = fields;
    try {
        CStateArchive ar(buffer, false, qint64(size));
        SerializeStateFields(ar, read);
        std::vector<tagPeriodMark> marks;
        // Marks starting at 300, then 120 are taken; 120, 300 or 120, 120 are dropped, and the
        // fields still count as decoded.
        if (periods && ReadPeriodMarks(ar, marks) &&
            std::adjacent_find(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
                return a.nFirst <= b.nFirst; // counted back from the end: descending
            }) == marks.end()) {
            *periods = std::move(marks);
        }
    } catch (const CArchiveException&) {
        return false;
    }
    fields = std::move(read);
    return true;
}

} // namespace kestrace::journal
