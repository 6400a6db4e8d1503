// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/FileUtil.h"
#include "lib/support/Delay.h"
#include "lib/support/IntToFloat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the file helpers against a real temporary folder, the reading of a bit pattern as a
// float, and that a delay call returns for odd arguments.
TEST(FileUtil, DocumentsPathEndsInSeparator) {
    const QString path = g_fGetDocPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
}

TEST(FileUtil, CreateAllDirMakesMissingParentsAndFileExistsWantsAFile) {
    QTemporaryDir root;
    const QString nested = root.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(g_fCreateAllDir(nested), 1);
    EXPECT_EQ(g_fCreateAllDir(nested), 1); // already there
    EXPECT_TRUE(QDir(nested).exists());
    // A folder doesn't count as a file, although the path exists.
    EXPECT_EQ(g_fFileExists(nested), 0);

    const QString file = nested + QStringLiteral("/Track.data");
    EXPECT_EQ(g_fFileExists(file), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(g_fFileExists(file), 1);
    EXPECT_EQ(g_fCreateAllDir(file), 0); // a file is in the way
    EXPECT_EQ(g_fCreateAllDir(QString()), 0);
}

TEST(FileUtil, IntToFloatReadsTheBitPattern) {
    EXPECT_EQ(g_IntToFloat(0x3F800000u), 1.0f);
    // Sign bit 1, exponent field 128 and fraction 0.25 give -(1.25 * 2) = -2.5.
    EXPECT_EQ(g_IntToFloat(0xC0200000u), -2.5f);
    EXPECT_TRUE(std::isnan(g_IntToFloat(0x7FC00000u)));
}

TEST(FileUtil, DelayIgnoresNonPositiveAndNaN) {
    g_Delay(0.0);
    g_Delay(-1.0);
    // NaN fails ordinary comparisons, so a check for values <= 0 alone wouldn't catch it. The test
    // passes when the calls return.
    g_Delay(std::nan(""));
    g_Delay(0.001);
}

} // namespace
