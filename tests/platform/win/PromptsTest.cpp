// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes and file dialogs as they open: a box as wide as its title needs, file
// dialogs in the documents folder and then in the folder last chosen.

#include "platform/win/Prompts.h"
#include "lib/support/FileUtil.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs `look` on the modal window that `open` shows, once it is up.
template <class W> void WhenShown(const std::function<void(W&)>& look) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            look(*w);
        }
    });
    timer->start(10);
}

} // namespace

// A short message under the program's title in each language: the box is wide enough for the
// title in bold with the frame's buttons beside it.
TEST(Prompts, AMessageBoxIsAsWideAsItsTitle) {
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(lang);
        const QString title = LoadResString(IDS_APP_TITLE);
        int width = 0;
        int least = 0;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            width = box.width();
            least = MessageTitleWidth(box.font(), title);
            box.accept();
        });
        Prompts().MessageBox(nullptr, QStringLiteral("OK."), title, MB_OK_ONLY, QString());
        EXPECT_GT(least, QFontMetrics(QApplication::font()).horizontalAdvance(title)) << lang;
        EXPECT_GE(width, least) << lang;
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// The first dialog opens in the documents folder (a bare name goes there), the next in the
// folder of the file chosen, and, that folder removed, in the documents folder again.
TEST(Prompts, FileDialogsOpenInTheDocumentsFolderThenTheLastOneUsed) {
    const QString documents = QDir::cleanPath(g_fGetDocPath());
    QDir().mkpath(documents);
    auto elsewhere = std::make_unique<QTemporaryDir>();
    const QString chosen = elsewhere->filePath(QStringLiteral("20270104.csv"));
    QString openedIn;
    QString named;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        named = dialog.selectedFiles().value(0);
        dialog.setDirectory(elsewhere->path()); // the user goes to another folder
        static_cast<QDialog&>(dialog).accept(); // as its Save button does
    });
    const QString saved =
        Prompts().SaveFileName(nullptr, QStringLiteral("20270104"),
                               QStringLiteral("Track Data(*.csv)"), QStringLiteral("csv"));
    EXPECT_EQ(saved.toStdString(), chosen.toStdString());
    EXPECT_EQ(openedIn.toStdString(), documents.toStdString());
    EXPECT_EQ(named.toStdString(), (documents + QStringLiteral("/20270104.csv")).toStdString());

    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_TRUE(
        Prompts().OpenFileName(nullptr, QStringLiteral("Track Data(*.csv)"), QString()).isEmpty());
    const std::string folder = QFileInfo(chosen).absolutePath().toStdString();
    EXPECT_EQ(openedIn.toStdString(), folder);
    EXPECT_EQ(FileDialogFolder().toStdString(), folder); // a cancel changes nothing

    elsewhere.reset();
    EXPECT_EQ(FileDialogFolder().toStdString(), documents.toStdString());
    NoteFileDialogChoice(QString());
}
