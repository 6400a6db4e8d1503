// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

namespace {

// Copies warnings and worse into a log file while passing messages of every type on to the earlier
// handler, if there is one. Install opens the file and then registers Handler with Qt; Uninstall
// undoes both. They share this one state under its mutex, and Append, called with the mutex held,
// starts a new file when the size limit would be passed.
struct LogFileState {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    QByteArray path;
    qint64 maxBytes = 0;
    std::FILE* file = nullptr;
    qint64 size = 0;
};

LogFileState& State() {
    static LogFileState state;
    return state;
}

// Plain C streams: a Qt file class could itself log from inside the handler.
void OpenFile(LogFileState& s) {
    s.file = std::fopen(s.path.constData(), "ae");
    s.size = 0;
    // The position right after opening for append need not be the end, so it is moved there before
    // the size is read.
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) {
        s.size = std::ftell(s.file);
    }
}

void CloseFile(LogFileState& s) {
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

const char* Level(QtMsgType type) {
    switch (type) {
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    default:
        return "info";
    }
}

void Append(LogFileState& s, QtMsgType type, const QMessageLogContext& context,
            const QString& message) {
    QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    line += ' ';
    line += Level(type);
    if (context.category && *context.category) {
        line += ' ';
        line += context.category;
    }
    line += ": ";
    line += message.toUtf8();
    line += '\n';
    // With a limit of 1000, a size of 950 and a line of 80 bytes, 1030 is too much and the file is
    // moved aside first. An empty file takes a line of any length.
    if (s.file && s.size > 0 && s.size + line.size() > s.maxBytes) {
        CloseFile(s);
        // The rename replaces an earlier ".1", so one older file is kept at most.
        std::rename(s.path.constData(), (s.path + ".1").constData());
    }
    // Reached after a rollover, and also when an earlier open failed, so each logged message tries
    // again.
    if (!s.file) {
        OpenFile(s);
    }
    if (s.file) {
        s.size += qint64(std::fwrite(line.constData(), 1, std::size_t(line.size()), s.file));
        std::fflush(s.file); // the next moment may be a crash
    }
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogFileState& s = State();
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        previous = s.previous;
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
            Append(s, type, context, message);
        }
    }
    // Called after the lock is released, so other threads can log meanwhile.
    if (previous) {
        previous(type, context, message);
    }
}

} // namespace

QString CLogFile::DefaultPath() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is treated as if the variable were unset.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return base + QStringLiteral("/kestrace/kestrace.log");
}

void CLogFile::Install(const QString& strPath, qint64 nMaxBytes) {
    // Without this, a second Install would get Handler back as the previous handler, and Handler
    // would call itself without end.
    Uninstall();
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    LogFileState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.path = QFile::encodeName(strPath);
        s.maxBytes = nMaxBytes;
        OpenFile(s);
    }
    // Path and file are ready by now, since another thread may log as soon as the handler is in
    // place.
    QtMessageHandler previous = qInstallMessageHandler(&Handler);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.previous = previous;
}

void CLogFile::Uninstall() {
    LogFileState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A set path marks the handler as installed, so a repeated call leaves Qt's handler alone.
    if (!s.path.isEmpty()) {
        qInstallMessageHandler(s.previous);
        s.previous = nullptr;
        s.path.clear();
    }
    CloseFile(s);
}
