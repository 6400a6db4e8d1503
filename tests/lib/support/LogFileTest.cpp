// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/LogFile.h"
#include "lib/support/LogCategories.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sends messages through Qt's logging categories and checks what ends up in the log file and what
// is passed on to the handler installed before it. The fixture installs Capture first and a test
// then installs CLogFile on top, so passed-on messages collect in g_forwarded. Other tests cover
// the size bound across rotation and a restart, and how the default path depends on
// XDG_STATE_HOME.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Captures what reaches the handler that was installed before the log file's.
QStringList g_forwarded;
void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_forwarded << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp also skips the test body, so no log is installed on an unusable
        // path.
        ASSERT_TRUE(m_dir.isValid());
        g_forwarded.clear();
        m_before = qInstallMessageHandler(&Capture);
    }
    void TearDown() override {
        CLogFile::Uninstall();
        // Comes after Uninstall, so m_before is the handler left in place whatever Uninstall
        // restores.
        qInstallMessageHandler(m_before);
        // Filter rules are process-wide; the empty string drops the debug rule a test has set.
        QLoggingCategory::setFilterRules(QString());
    }
    QString Path() const { return m_dir.filePath(QStringLiteral("state/kestrace/kestrace.log")); }

    QTemporaryDir m_dir;
    QtMessageHandler m_before = nullptr;
};

TEST_F(LogFileTest, WarningsGoToTheFileAndEverythingToStandardErrorAsBefore) {
    CLogFile::Install(Path());
    qCDebug(lcLink) << "frame a5 5a"; // off by default
    // Reaches neither the file nor g_forwarded, which ends up with just the warning and the
    // critical message.
    qCInfo(lcSampling) << "run started";
    qCWarning(lcStorage) << "state file not written";
    qCCritical(lcUi) << "cannot go on";
    const QByteArray log = Contents(Path());
    EXPECT_FALSE(log.contains("frame"));
    EXPECT_FALSE(log.contains("run started"));
    EXPECT_TRUE(log.contains(" warning kestrace.storage: state file not written\n")) << log.data();
    EXPECT_TRUE(log.contains(" critical kestrace.ui: cannot go on\n")) << log.data();
    EXPECT_EQ(g_forwarded, QStringList({QStringLiteral("kestrace.storage: state file not written"),
                                        QStringLiteral("kestrace.ui: cannot go on")}));

    // Debug output on demand, as QT_LOGGING_RULES would switch it on; still not in the file.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrace.link.debug=true"));
    qCDebug(lcLink) << "frame a5 5a";
    qCDebug(lcSampling) << "still off";
    EXPECT_EQ(g_forwarded.size(), 3);
    EXPECT_EQ(g_forwarded.back(), QStringLiteral("kestrace.link: frame a5 5a"));
    EXPECT_FALSE(Contents(Path()).contains("frame"));
}

TEST_F(LogFileTest, TheFileRotatesSoTwoFilesHoldAtMostTwiceTheLimit) {
    const qint64 limit = 4096;
    CLogFile::Install(Path(), limit);
    const QString line(100, QLatin1Char('x'));
    // Each line has over 100 bytes, so 500 of them make more than 50,000 bytes and force repeated
    // rotation at 4096.
    for (int i = 0; i < 500; ++i) {
        // Without noquote the QString would be printed in quotes and the endsWith checks below
        // would fail.
        qCWarning(lcLink).noquote() << i << line;
    }
    const QFileInfo current(Path());
    const QFileInfo older(Path() + QStringLiteral(".1"));
    ASSERT_TRUE(current.exists());
    ASSERT_TRUE(older.exists());
    EXPECT_LE(current.size(), limit);
    EXPECT_LE(older.size(), limit);
    // Rotation waits until the next line wouldn't fit, so the older file falls short of the limit
    // by less than one line, here under 200 bytes.
    EXPECT_GT(older.size(), limit - 200);
    EXPECT_FALSE(QFileInfo::exists(Path() + QStringLiteral(".2")));
    // The newest lines are kept, and lines are never split between the files.
    EXPECT_TRUE(Contents(Path()).endsWith("499 " + line.toLatin1() + "\n"));
    EXPECT_TRUE(Contents(older.filePath()).endsWith(line.toLatin1() + "\n"));

    // A new start appends to what is there and keeps the bound.
    CLogFile::Uninstall();
    CLogFile::Install(Path(), limit);
    for (int i = 0; i < 100; ++i) {
        qCWarning(lcLink).noquote() << i << line;
    }
    EXPECT_LE(QFileInfo(Path()).size(), limit);
}

TEST_F(LogFileTest, DefaultPathFollowsXdgStateHome) {
    qputenv("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(CLogFile::DefaultPath(), QStringLiteral("/var/tmp/state/kestrace/kestrace.log"));
    // A relative value is disregarded, as the XDG base directory rules require, and the path falls
    // back to the home folder.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_TRUE(
        CLogFile::DefaultPath().endsWith(QStringLiteral("/.local/state/kestrace/kestrace.log")));
    qunsetenv("XDG_STATE_HOME");
}

} // namespace
