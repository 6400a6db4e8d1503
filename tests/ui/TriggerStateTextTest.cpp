// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TriggerStateText.h"
#include "ui/resources/Language.h"

#include <gtest/gtest.h>

namespace {

// The corner names where the samples a capture lacks before its trigger went: to earlier
// captures, or nowhere (the run had not given them); a whole pre-trigger length says nothing.
TEST(TriggerStateText, SaysWhereTheMissingSamplesWent) {
    struct Case {
        const char* what;
        tagTriggerCapture last;
        const char16_t* english;
        const char16_t* chinese;
    };
    const Case cases[] = {
        {"whole", {500, 100, 0}, u"Triggered 2", u"已触发 2"},
        {"the run's start",
         {6, 6, 0},
         u"Triggered 2 (6 before it of 100)",
         u"已触发 2（触发前 6/100）"},
        {"the capture before",
         {130, 24, 76},
         u"Triggered 2 (24 before it of 100, 76 in earlier captures)",
         u"已触发 2（触发前 24/100，76 个在之前的采集中）"},
        {"both",
         {30, 14, 16},
         u"Triggered 2 (14 before it of 100, 16 in earlier captures)",
         u"已触发 2（触发前 14/100，16 个在之前的采集中）"},
    };
    for (const Case& c : cases) {
        SetUiLanguage(LANGID_ENGLISH);
        EXPECT_EQ(TriggeredText(2, c.last, 100), QString::fromUtf16(c.english)) << c.what;
        SetUiLanguage(LANGID_CHINESE);
        EXPECT_EQ(TriggeredText(2, c.last, 100), QString::fromUtf16(c.chinese)) << c.what;
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// The conditions in the trigger dialog's own words, joined as they are combined; a window with
// both its ends; no "-0".
TEST(TriggerStateText, ConditionsInTheDialogsWords) {
    tagTriggerSetup setup;
    setup.conditions = {{TRIGGER_SPEED, TRIGGER_BELOW, 100.0, 0.0},
                        {TRIGGER_Y, TRIGGER_ENTERING, -0.0, 2.5}};
    SetUiLanguage(LANGID_ENGLISH);
    EXPECT_EQ(TriggerConditionsText(setup), QStringLiteral("Speed below 100 and Y enters 0..2.5"));
    setup.bAll = false;
    SetUiLanguage(LANGID_CHINESE);
    EXPECT_EQ(TriggerConditionsText(setup), QString::fromUtf16(u"速度 低于 100 或 Y 进入 0..2.5"));
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
