// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up in a journal record: the state file's own encoding of its fields.

#include "JournalFormat.h"
#include "StateArchive.h"
#include "StateDocument.h"

#include <QBuffer>

namespace kestrace::journal {

// SerializeStateFields serves DecodeFields as well and takes a reference it may write to, so it
// runs on a copy here. The bytes it leaves in the buffer become the payload.
std::vector<std::uint8_t> FieldsRecord(const tagStateFields& fields) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tagStateFields copy = fields;
    CStateArchive ar(buffer, true);
    SerializeStateFields(ar, copy);
    // Comes before buffer.data() is read, so that nothing the archive still holds is left out of
    // the record.
    ar.Flush();
    const QByteArray& bytes = buffer.data();
    return Record(RecordType::Fields, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  std::size_t(bytes.size()));
}

bool DecodeFields(const std::uint8_t* data, std::size_t size, tagStateFields& fields) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Decoding goes into a copy, so a payload that throws halfway leaves the caller's fields as
    // they were.
    tagStateFields read = fields;
    try {
        CStateArchive ar(buffer, false, qint64(size));
        SerializeStateFields(ar, read);
    } catch (const CArchiveException&) {
        return false;
    }
    fields = std::move(read);
    return true;
}

} // namespace kestrace::journal
