#include "CsvDataManager.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool NeedsQuotes(const QString& field) {
    for (QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            return true;
        }
    }
    return false;
}

void AppendField(QString& line, const QString& field) {
    if (!NeedsQuotes(field)) {
        line += field;
        return;
    }
    line += QLatin1Char('"');
    for (QChar c : field) {
        if (c == QLatin1Char('"')) {
            line += QLatin1Char('"');
        }
        line += c;
    }
    line += QLatin1Char('"');
}

void AppendRow(QByteArray& out, const QStringList& fields) {
    QString line;
    // A lone empty field would otherwise be a blank line, which reads back as no row.
    if (fields.size() == 1 && fields[0].isEmpty()) {
        out += "\"\"\r\n";
        return;
    }
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += QLatin1Char(',');
        }
        AppendField(line, fields[i]);
    }
    line += QLatin1String("\r\n");
    out += line.toUtf8();
}

// Parses text (mark already removed); false on an unterminated quote.
bool Parse(const QString& text, CCsvList& list) {
    list.clear();
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool rowStarted = false; // a row holds at least one character or quote
    const qsizetype n = text.size();

    auto endRow = [&]() {
        if (rowStarted) {
            fields.append(field);
            list.push_back(tagCsvData{fields});
        }
        fields.clear();
        field.clear();
        rowStarted = false;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
            rowStarted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
            rowStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            endRow();
        } else {
            // A stray quote inside an unquoted field is kept as it stands.
            field += c;
            rowStarted = true;
        }
    }
    if (inQuotes) {
        list.clear();
        return false;
    }
    endRow();
    return true;
}

} // namespace

int CCsvDataManager::SaveData(const CCsvList& list, const QString& strPath) {
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return 0;
    }
    if (file.write(kUtf8Bom) != kUtf8Bom.size()) {
        file.cancelWriting();
        return 0;
    }
    // Flushed in pieces so that a long track needs no second copy of the whole text.
    QByteArray buffer;
    constexpr qsizetype kFlushSize = 1 << 20;
    for (const tagCsvData& row : list) {
        AppendRow(buffer, row.arrData);
        if (buffer.size() >= kFlushSize || &row == &list.back()) {
            if (file.write(buffer) != buffer.size()) {
                file.cancelWriting();
                return 0;
            }
            buffer.clear();
        }
    }
    return file.commit() ? 1 : 0;
}

int CCsvDataManager::LoadData(CCsvList& list, const QString& strPath) {
    list.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return 0;
    }
    file.close();
    if (bytes.startsWith(kUtf8Bom)) {
        bytes.remove(0, kUtf8Bom.size());
    }
    const QString text = QString::fromUtf8(bytes);
    bytes.clear();
    CCsvList rows;
    if (!Parse(text, rows)) {
        return 0;
    }
    list.swap(rows);
    return 1;
}
