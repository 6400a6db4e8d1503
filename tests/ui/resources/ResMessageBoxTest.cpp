// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources/ResMessageBox.h"
#include "platform/win/MessageBox.h"
#include "ui/resources/Language.h"
#include "ui/resources/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks message boxes by answering them from inside their own modal loop. Each case queues a
// zero-delay timer first and then makes the blocking call; the timer fires once the box is up,
// inspects it and presses a button, which lets the call return its ID. What the callback saw is
// compared after that return, so the queuing must come before the call. The icon starts as
// Critical so that an expected NoIcon proves it was really recorded.
struct Seen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    int buttons = 0;
    QStringList buttonTexts;
};

// Answers the next message box with `answer` and records what it showed.
void AnswerNextBox(Seen& seen, QMessageBox::StandardButton answer) {
    // The callback holds a reference to `seen`, so the caller's object must live until the box has
    // been answered.
    QTimer::singleShot(0, [&seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = int(box->buttons().size());
        // One Seen serves several boxes in a row, so texts from the previous box must go first.
        seen.buttonTexts.clear();
        for (QAbstractButton* b : box->buttons()) {
            // Mnemonic markers are dropped, so a label "&Yes" compares as "Yes".
            seen.buttonTexts << b->text().remove(QLatin1Char('&'));
        }
        box->button(answer)->click();
    });
}

TEST(ResMessageBox, TextCaptionButtonsAndNoIcon) {
    SetUiLanguage(LANGID_ENGLISH);
    Seen seen;
    AnswerNextBox(seen, QMessageBox::No);
    EXPECT_EQ(ResMessageBox(nullptr, IDS_CLEAR_QUESTION, MB_YES_NO), IDNO);
    EXPECT_EQ(seen.caption, QStringLiteral("Kestrace Software"));
    EXPECT_EQ(seen.text, QStringLiteral("Are you sure you want to clear the data?"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 2);
    EXPECT_TRUE(seen.buttonTexts.contains(QStringLiteral("Yes")))
        << seen.buttonTexts.join(',').toStdString();

    SetUiLanguage(LANGID_CHINESE);
    AnswerNextBox(seen, QMessageBox::Ok);
    // With no button argument the box has OK alone, as the count of 1 below confirms.
    EXPECT_EQ(ResMessageBox(nullptr, IDS_EXPORT_OK), IDOK);
    EXPECT_EQ(seen.caption, QString::fromUtf16(u"Kestrace软件"));
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.buttonTexts, QStringList{QString::fromUtf16(u"确定")});
    // Standard buttons follow the language, Yes/No included.
    AnswerNextBox(seen, QMessageBox::Yes);
    EXPECT_EQ(ResMessageBox(nullptr, IDS_CLEAR_QUESTION, MB_YES_NO), IDYES);
    EXPECT_TRUE(seen.buttonTexts.contains(QString::fromUtf16(u"是(Y)")))
        << seen.buttonTexts.join(',').toStdString();

    SetUiLanguage(LANGID_ENGLISH); // and back
    AnswerNextBox(seen, QMessageBox::Ok);
    EXPECT_EQ(ResMessageBox(nullptr, IDS_EXPORT_OK), IDOK);
    EXPECT_EQ(seen.buttonTexts, QStringList{QStringLiteral("OK")});
}

// A question whose No loses data is answered only by its buttons: Escape and the title bar's
// close button leave it open, where a plain Yes/No box takes them as No.
TEST(ResMessageBox, AQuestionAnsweredOnlyByItsButtons) {
    SetUiLanguage(LANGID_ENGLISH);
    struct Case {
        EnumMessageButtons buttons;
        bool escapeAnswers;
    };
    for (const Case c : {Case{MB_YES_NO, true}, Case{MB_YES_NO_BY_BUTTON, false}}) {
        bool openAfterEscape = false;
        bool openAfterClose = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Escape);
            openAfterEscape = box->isVisible();
            // Escape has already ended the plain Yes/No box, so there is nothing left to close or
            // click; openAfterClose stays false, as that case expects.
            if (!openAfterEscape) {
                return;
            }
            box->close();
            openAfterClose = box->isVisible();
            // The box that ignored both attempts still blocks the call below, and this click ends
            // it. Yes also tells the outcomes apart: IDYES here, IDNO from Escape.
            box->button(QMessageBox::Yes)->click();
        });
        const int answer = ShowMessageBox(nullptr, QStringLiteral("Save them elsewhere?"),
                                          QStringLiteral("Kestrace"), c.buttons);
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(openAfterEscape, !c.escapeAnswers);
        EXPECT_EQ(openAfterClose, !c.escapeAnswers);
        EXPECT_EQ(answer, c.escapeAnswers ? IDNO : IDYES);
    }
}

} // namespace
