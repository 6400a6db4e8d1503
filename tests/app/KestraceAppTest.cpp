// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KestraceApp.h"
#include "app/LanguageChoice.h"
#include "common/ScriptedPrompts.h"
#include "lib/support/FileUtil.h"
#include "lib/support/InstanceLock.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the application object through whole passes of InitInstance without a user: a hook called
// for each dialog created queues timers that do the clicking. Each creation adds the UI language
// to g_passLanguages, so its length is the number of passes and its order their languages.
// ScriptedPrompts supplies the answers to prompts and keeps what was shown. The tests work on real
// files (language, state, journal) and on a UI language that outlives a test, so their set-up and
// clean-up lines matter to the tests that follow.
std::vector<int> g_passLanguages;
int g_pickLanguage = 1;

// In the language dialog, which runs modally: pick a language and press OK.
void AnswerLanguageDialog() {
    // Queued before the dialog exists: the timer fires inside the dialog's own modal loop, when
    // activeModalWidget can find it. A failed ASSERT leaves just this lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(g_pickLanguage);
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            // Found by control id rather than by caption, since the caption depends on the
            // language.
            if (button->property("ctrlId").toInt() == IDOK) {
                button->click();
            }
        }
    });
}

// Each pass: the first switches the language from the window menu, later ones just close.
void OnDialogCreated(CKestraceDlg* dlg) {
    g_passLanguages.push_back(GetUiLanguage());
    // Counted after the push, so a length of 1 means the first pass; this relies on the list being
    // cleared before each run.
    const bool first = g_passLanguages.size() == 1;
    QTimer::singleShot(0, dlg, [dlg, first] {
        if (first) {
            // Must come first: the command on the next line blocks until the language dialog is
            // closed.
            AnswerLanguageDialog();
            dlg->OnSysCommand(SYSCMD_LANGUAGE);
        }
        // The language command may already have closed the dialog; one still showing is cancelled
        // so that the pass ends.
        if (dlg->isVisible()) {
            dlg->OnCancel();
        }
    });
}

// A file that cannot be opened reads as "(none)", which keeps a missing file apart from an empty
// one.
QByteArray LanguageFile() {
    QFile file(LanguageFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, a choice saved by an earlier test would still be there, and "(none)" could
        // not be expected.
        QFile::remove(LanguageFilePath());
        g_passLanguages.clear();
    }
    ScriptedPrompts prompts;
};

TEST_F(LanguageSwitch, YesReopensTheDialogInEnglishInTheSameProcess) {
    CKestraceApp app(QStringLiteral("0"));
    app.m_pfnDialogCreated = &OnDialogCreated;
    g_pickLanguage = 1;
    prompts.answers = {IDYES};
    app.InitInstance();
    // Two entries: the pass begun in Chinese by "0", then a second in English, both inside the one
    // InitInstance call.
    EXPECT_EQ(g_passLanguages, (std::vector<int>{LANGID_CHINESE, LANGID_ENGLISH}));
    EXPECT_EQ(LanguageFile(), QByteArray("1"));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.front(),
              QString::fromUtf16(u"语言切换成功，重启程序后生效，是否现在重启？"));
    SetUiLanguage(LANGID_ENGLISH);
}

TEST_F(LanguageSwitch, NoWritesTheFileWithoutRestarting) {
    CKestraceApp app(QStringLiteral("0"));
    app.m_pfnDialogCreated = &OnDialogCreated;
    g_pickLanguage = 1;
    prompts.answers = {IDNO};
    app.InitInstance();
    EXPECT_EQ(g_passLanguages, (std::vector<int>{LANGID_CHINESE}));
    EXPECT_EQ(LanguageFile(), QByteArray("1"));
    // The saved choice and the one in effect part here: 1 is in the file for the next start, while
    // this run stays at 0.
    EXPECT_EQ(app.m_nLanguageSaved, 1);
    EXPECT_EQ(app.m_nLanguage, 0);
    SetUiLanguage(LANGID_ENGLISH);
}

TEST_F(LanguageSwitch, ChoosingTheLanguageInEffectAsksNothing) {
    CKestraceApp app(QStringLiteral("1"));
    app.m_pfnDialogCreated = &OnDialogCreated;
    g_pickLanguage = 1;
    app.InitInstance();
    EXPECT_EQ(g_passLanguages, (std::vector<int>{LANGID_ENGLISH}));
    EXPECT_EQ(LanguageFile(), QByteArray("(none)")); // unchanged selection writes nothing
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LanguageSwitch, SelectLanguageReadsTheFileWhenTheCommandLineDoesNotDecide) {
    QFile file(LanguageFilePath());
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The blanks around the digit are deliberate: the file's content must be read with them
    // ignored.
    file.write(" 1 ");
    file.close();
    // "2" is neither of the languages 0 and 1, so the file's 1 decides.
    CKestraceApp app(QStringLiteral("2"));
    app.SelectLanguage();
    EXPECT_EQ(app.m_nLanguage, 1);
    EXPECT_EQ(GetUiLanguage(), LANGID_ENGLISH);
    EXPECT_TRUE(app.m_strCmdLine.isEmpty());
}

// Only closes the dialog.
void CloseAtOnce(CKestraceDlg* dlg) {
    QTimer::singleShot(0, dlg, [dlg] { dlg->OnCancel(); });
}

TEST(OneInstance, ASecondStartOnTheSameFolderIsRefusedAndTouchesNothing) {
    ScriptedPrompts prompts;
    const QString folder = g_fGetDocPath() + QStringLiteral("Plexaro");
    QDir().mkpath(folder);
    // The first program: holds the lock and writes its journal.
    CInstanceLock first;
    QString error;
    // The lock is held by a local object, so it stays taken while the second application starts
    // below.
    ASSERT_EQ(first.Acquire(folder + QStringLiteral("/Kestrace.lock"), error),
              CInstanceLock::LOCK_TAKEN);
    QFile journal(CKestraceDlg::JournalPath());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("live journal");
    journal.close();

    CKestraceApp second(QStringLiteral("1"));
    second.m_pfnDialogCreated = [](CKestraceDlg*) { ADD_FAILURE() << "no dialog expected"; };
    EXPECT_NE(second.InitInstance(), 0);
    EXPECT_EQ(prompts.shown, std::vector<QString>{ResFormat(IDS_ALREADY_RUNNING, folder)});
    // Unchanged content shows that the second start gave up before it wrote to the journal.
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), QByteArray("live journal"));
    journal.close();
    QFile::remove(CKestraceDlg::JournalPath());
}

TEST(OneInstance, ASaveThatFailsAtTheEndIsToldWithItsCause) {
    ScriptedPrompts prompts;
    QFile::remove(CKestraceDlg::StateFilePath());
    QDir().mkpath(QFileInfo(CKestraceDlg::StateFilePath()).path());
    // On Linux /dev/full opens normally but refuses each write with "no space left", so the
    // failure comes from the write and not the open. The old file is removed first because a link
    // cannot replace an existing name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CKestraceDlg::StateFilePath()));
    CKestraceApp app(QStringLiteral("1"));
    app.m_pfnDialogCreated = &CloseAtOnce;
    app.InitInstance();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], LoadResString(IDS_SAVE_FAILED));
    EXPECT_EQ(prompts.details[0], ResFormat(IDS_FILE_PATH, CKestraceDlg::StateFilePath()) +
                                      QLatin1Char('\n') +
                                      ResFormat(IDS_FILE_CALL_FAILED, QStringLiteral("write"),
                                                QStringLiteral("No space left on device")));

    // In Chinese, the same parts in its words.
    prompts.shown.clear();
    // Both runs report to the same prompts object; cleared, the count of 1 below belongs to the
    // second run alone.
    prompts.details.clear();
    CKestraceApp chinese(QStringLiteral("0"));
    chinese.m_pfnDialogCreated = &CloseAtOnce;
    chinese.InitInstance();
    ASSERT_EQ(prompts.details.size(), 1u);
    EXPECT_TRUE(prompts.details[0].startsWith(QString::fromUtf16(u"文件：")))
        << prompts.details[0].toStdString();
    EXPECT_TRUE(prompts.details[0].contains(QString::fromUtf16(u"写入失败：")))
        << prompts.details[0].toStdString();
    SetUiLanguage(LANGID_ENGLISH);
    // Removes the link itself, not the device it points to.
    QFile::remove(CKestraceDlg::StateFilePath());
}

} // namespace
