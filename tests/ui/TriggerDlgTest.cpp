// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TriggerDlg.h"
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/resources/Language.h"
#include "ui/resources/Resource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Tests the trigger dialog as a round trip: a setup goes in through the constructor, is changed in
// the controls, and comes back from Setup() after OK. One sample setup with two conditions serves
// as the start of the cases, and a field-by-field comparison tells whether it came back whole.
// Further cases check which controls are enabled, which entries are refused, and that a saved
// setup is picked up by a newly started main window. Saved settings outlast a single test, so the
// fixture clears them after each of its tests.
tagTriggerSetup TwoConditions() {
    tagTriggerSetup s;
    s.eMode = TRIGGER_NORMAL;
    s.nCount = 3;
    // These fill the first two rows. "Below" needs a level alone, so its high end of 0.0 has no
    // meaning; "leaving" uses both ends, here the window from -5 to 5.5.
    s.conditions = {{TRIGGER_SPEED, TRIGGER_BELOW, 100.0, 0.0},
                    {TRIGGER_Z, TRIGGER_LEAVING, -5.0, 5.5}};
    s.bAll = false;
    s.dHysteresis = 0.25;
    // Each span is a number with its unit: 1.5 seconds before the trigger, 40 samples after it.
    s.pre = {1.5, true};
    s.post = {40, false};
    s.dHoldoffS = 2;
    return s;
}

bool Same(const tagTriggerSetup& a, const tagTriggerSetup& b) {
    // Unequal lengths must end the comparison here, as the loop reads both lists with the same
    // index.
    if (a.conditions.size() != b.conditions.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.conditions.size(); ++k) {
        const auto &x = a.conditions[k], &y = b.conditions[k];
        // The high end counts just for the window kinds. The test relies on these standing at
        // TRIGGER_ENTERING or after it in the enum. Numbers are compared exactly, so a value that
        // changed on its way through a text box would show.
        if (x.eSource != y.eSource || x.eKind != y.eKind || x.dLevel != y.dLevel ||
            (x.eKind >= TRIGGER_ENTERING && x.dHigh != y.dHigh)) {
            return false;
        }
    }
    return a.eMode == b.eMode && a.nCount == b.nCount && a.bAll == b.bAll &&
           a.dHysteresis == b.dHysteresis && a.pre.dValue == b.pre.dValue &&
           a.pre.bSeconds == b.pre.bSeconds && a.post.dValue == b.post.dValue &&
           a.post.bSeconds == b.post.bSeconds && a.dHoldoffS == b.dHoldoffS;
}

struct Opened {
    explicit Opened(const tagTriggerSetup& s) : dlg(s) {
        dlg.show();
        QApplication::processEvents();
    }
    QLineEdit* Edit(int id) const { return dlg.Item<QLineEdit>(id); }
    QComboBox* Combo(int id) const { return dlg.Item<QComboBox>(id); }
    void Ok() const { dlg.Item<QPushButton>(IDOK)->click(); }

    // Declared ahead of the dialog, so it is ready before the dialog is built and is destroyed
    // after it.
    ScriptedPrompts prompts;
    CTriggerDlg dlg;
};

class TriggerDialog : public ::testing::Test {
protected:
    void SetUp() override { SetUiLanguage(LANGID_ENGLISH); }
    // The next main window made in this process must not start armed.
    void TearDown() override { SaveTriggerSetup(tagTriggerSetup{}); }
};

// What the dialog is given comes back from OK unchanged, and what the user changes comes back
// as the setup; the settings keep it for the next start.
TEST_F(TriggerDialog, ShowsTheSetupAndReturnsWhatTheUserMade) {
    {
        Opened d(TwoConditions());
        // A control of a condition row has the first row's id plus the row number, so + 1 is the
        // second row. The ids of one kind must stay consecutive.
        EXPECT_EQ(d.Combo(IDC_COMBO_SOURCE + 1)->currentText(), QStringLiteral("Z"));
        EXPECT_EQ(d.Combo(IDC_COMBO_KIND + 1)->currentText(), QStringLiteral("leaves"));
        EXPECT_EQ(d.Edit(IDC_EDIT_HIGH + 1)->text(), QStringLiteral("5.5"));
        EXPECT_TRUE(d.dlg.GetDlgItem(IDC_EDIT_HIGH + 1)->isEnabled());
        EXPECT_FALSE(d.dlg.GetDlgItem(IDC_EDIT_HIGH)->isEnabled());      // "below" has no high end
        EXPECT_FALSE(d.dlg.GetDlgItem(IDC_COMBO_KIND + 2)->isEnabled()); // row not ticked
        // The count can be edited in Normal; in Single it is greyed out, as checked further down.
        EXPECT_TRUE(d.dlg.GetDlgItem(IDC_EDIT_TRIGGER_COUNT)->isEnabled());
        d.Ok();
        EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(Same(d.dlg.Setup(), TwoConditions()));
        EXPECT_TRUE(d.prompts.shown.empty());
    }
    {
        // Off waits for nothing: its conditions stay as they were, not to be edited.
        Opened d(TwoConditions());
        // The item index is the enum value of the mode, so the list and the enum must keep the
        // same order. Changing the index by code is enough here for the dialog to update its
        // controls.
        d.Combo(IDC_COMBO_TRIGGER_MODE)->setCurrentIndex(TRIGGER_OFF);
        for (int id : {IDC_CHECK_CONDITION, IDC_COMBO_SOURCE, IDC_EDIT_LEVEL, IDC_EDIT_HIGH + 1,
                       IDC_CHECK_CONDITION + 2, IDC_RADIO_ALL, IDC_EDIT_HYSTERESIS, IDC_EDIT_PRE,
                       IDC_EDIT_POST, IDC_EDIT_HOLDOFF}) {
            EXPECT_FALSE(d.dlg.GetDlgItem(id)->isEnabled()) << id;
        }
        // Leaving Off brings back what each row had: the second row is still ticked with a window
        // kind, so its high end can be edited again.
        d.Combo(IDC_COMBO_TRIGGER_MODE)->setCurrentIndex(TRIGGER_NORMAL);
        EXPECT_TRUE(d.dlg.GetDlgItem(IDC_EDIT_HIGH + 1)->isEnabled());
        EXPECT_TRUE(d.dlg.GetDlgItem(IDC_CHECK_CONDITION + 2)->isEnabled());
    }
    Opened d(TwoConditions());
    d.Combo(IDC_COMBO_TRIGGER_MODE)->setCurrentIndex(TRIGGER_SINGLE);
    EXPECT_FALSE(d.dlg.GetDlgItem(IDC_EDIT_TRIGGER_COUNT)->isEnabled());
    // Rows 0 and 1 were ticked. Unticking 0 and ticking 3 leaves rows 1 and 3, which become
    // conditions 0 and 1 of the result: Z first, then the new rising X.
    d.dlg.Item<QCheckBox>(IDC_CHECK_CONDITION)->setChecked(false);
    d.dlg.Item<QCheckBox>(IDC_CHECK_CONDITION + 3)->setChecked(true);
    d.Combo(IDC_COMBO_SOURCE + 3)->setCurrentIndex(TRIGGER_X);
    d.Combo(IDC_COMBO_KIND + 3)->setCurrentIndex(TRIGGER_RISING);
    // The spaces around the number are ignored, and the level is read as -12.5.
    d.Edit(IDC_EDIT_LEVEL + 3)->setText(QStringLiteral(" -12.5 "));
    d.dlg.Item<QRadioButton>(IDC_RADIO_ALL)->setChecked(true);
    // Index 1 is seconds. The unit matters for the value that follows, since 0.5 would be refused
    // as a part of a sample.
    d.Combo(IDC_COMBO_POST_UNIT)->setCurrentIndex(1);
    d.Edit(IDC_EDIT_POST)->setText(QStringLiteral("0.5"));
    d.Ok();
    ASSERT_EQ(d.dlg.result(), QDialog::Accepted) << d.prompts.shown.size();
    const tagTriggerSetup& s = d.dlg.Setup();
    EXPECT_EQ(s.eMode, TRIGGER_SINGLE);
    ASSERT_EQ(s.conditions.size(), 2u);
    EXPECT_EQ(s.conditions[0].eSource, TRIGGER_Z); // the rows ticked, in their order
    EXPECT_EQ(s.conditions[1].eKind, TRIGGER_RISING);
    EXPECT_EQ(s.conditions[1].dLevel, -12.5);
    EXPECT_TRUE(s.bAll);
    EXPECT_TRUE(s.post.bSeconds);
    EXPECT_EQ(s.post.dValue, 0.5);
    // With a sample every 0.02 s, half a second gives 0.5 / 0.02 = 25 samples.
    EXPECT_EQ(s.Settings(0.02).nPost, 25u);

    // The main window arms at its next start what was set up last.
    SaveTriggerSetup(TwoConditions());
    // The temporary window lives to the end of this statement, so its setup can be compared here
    // without being kept.
    EXPECT_TRUE(Same(MakeStartedDialog()->TriggerSetup(), TwoConditions()));
}

// A field that cannot be read keeps the dialog open with that field selected and the setup
// it was given untouched.
TEST_F(TriggerDialog, AFieldThatCannotBeReadKeepsTheDialogOpen) {
    // nField gets the bad text and nFocus is the field that must hold the focus afterwards. What
    // makes a text bad can depend on the rest of the setup: -6 is a valid number but lies below
    // that row's low end of -5, and 2.5 is refused because the span after the trigger is in
    // samples.
    struct Case {
        const char* what;
        int nField;
        const char* text;
        int nFocus;
    } const cases[] = {
        {"a level that is no number", IDC_EDIT_LEVEL, "12a", IDC_EDIT_LEVEL},
        {"a window upside down", IDC_EDIT_HIGH + 1, "-6", IDC_EDIT_HIGH + 1},
        {"a negative hysteresis", IDC_EDIT_HYSTERESIS, "-1", IDC_EDIT_HYSTERESIS},
        {"part of a sample", IDC_EDIT_POST, "2.5", IDC_EDIT_POST},
        {"an empty high end", IDC_EDIT_HIGH + 1, "", IDC_EDIT_HIGH + 1},
        {"a billion samples before", IDC_EDIT_PRE, "1000000000", IDC_EDIT_PRE},
    };
    for (const Case& c : cases) {
        Opened d(TwoConditions());
        d.dlg.activateWindow();
        d.Edit(c.nField)->setText(QString::fromLatin1(c.text));
        d.Ok();
        // One prompt per click on OK, whatever the kind of mistake.
        EXPECT_EQ(d.prompts.shown.size(), 1u) << c.what;
        EXPECT_TRUE(d.dlg.isVisible()) << c.what;
        EXPECT_EQ(d.dlg.focusWidget(), d.dlg.GetDlgItem(c.nFocus)) << c.what;
        // Setup() still gives what the constructor was handed, so a refused OK has not stored the
        // fields that could be read.
        EXPECT_TRUE(Same(d.dlg.Setup(), TwoConditions())) << c.what;
    }
    {
        // The limit is said.
        Opened d(TwoConditions());
        // One more than the limit that the prompt must name.
        d.Edit(IDC_EDIT_PRE)->setText(QStringLiteral("7200001"));
        d.Ok();
        ASSERT_EQ(d.prompts.shown.size(), 1u);
        EXPECT_TRUE(d.prompts.shown[0].contains(QStringLiteral("7200000")))
            << d.prompts.shown[0].toStdString();
    }
    // Single or Normal with nothing to wait for.
    Opened d(TwoConditions());
    // These are the two ticked rows of the sample setup, so no condition is left while the mode is
    // still Normal.
    d.dlg.Item<QCheckBox>(IDC_CHECK_CONDITION)->setChecked(false);
    d.dlg.Item<QCheckBox>(IDC_CHECK_CONDITION + 1)->setChecked(false);
    d.Ok();
    ASSERT_EQ(d.prompts.shown.size(), 1u);
    EXPECT_TRUE(d.prompts.shown[0].startsWith(QStringLiteral("Single and Normal wait")));
    // The refused dialog stays open and can be put right. Off needs no condition, so the same
    // empty rows are now accepted and the setup is not active.
    d.Combo(IDC_COMBO_TRIGGER_MODE)->setCurrentIndex(TRIGGER_OFF);
    d.Ok();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(d.dlg.Setup().Active());
}

TEST(TriggerDialogScreens, BothLanguages) {
    // Makes the folder and its parents if needed, since saving a picture would fail without them.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        // The title is loaded in the language current when the dialog is built, so the switch
        // comes first.
        SetUiLanguage(lang);
        Opened d(TwoConditions());
        EXPECT_EQ(d.dlg.windowTitle(),
                  lang == LANGID_CHINESE ? QString::fromUtf16(u"触发") : QStringLiteral("Trigger"));
        // Equal limits mean the user cannot resize the dialog, so the picture shows it at the size
        // it is used in.
        EXPECT_EQ(d.dlg.minimumSize(), d.dlg.maximumSize()); // a fixed size
        const QString file = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/trigger_dialog_%1.png")
                                 .arg(lang == LANGID_CHINESE ? "zh" : "en");
        EXPECT_TRUE(d.dlg.grab().toImage().save(file));
    }
    // This test has no fixture to set the language, so it restores English itself for whatever
    // runs next.
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
