// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ElemSelectDlg.h"
#include "common/ScriptedPrompts.h"
#include "link/ElemSelectRules.h"
#include "ui/resources/Language.h"
#include "ui/resources/Resource.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the channel dialog through its own controls and checks what it shows on opening and what
// it hands back on OK or Cancel. A typical case fills the dialog's public fields, shows it,
// changes the combo boxes and the address as a user would, then clicks a button and reads the same
// fields again. Those fields are input and output at once: an accepted OK writes them, while
// Cancel and a refused OK leave the element as it was. The interface language is shared by the
// whole process, so it is set before a dialog is built and put back to English by the tests that
// change it.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// The dialog as the channel table opens it, shown and driven through its controls.
struct Opened {
    // The fields are assigned after construction and before show(), because the controls are
    // filled from them on opening. The 0 given to the dialog opens it for changing a channel; the
    // add mode test passes 1.
    Opened(const char* name, std::uint16_t code, int type, bool modbus = false) : dlg(0) {
        dlg.m_bModbus = modbus;
        dlg.m_strElem = QString::fromLatin1(name);
        dlg.m_wObjCode = code;
        dlg.m_nDataType = type;
        dlg.show();
        QApplication::processEvents();
    }
    QComboBox* Combo(int id) const { return dlg.Item<QComboBox>(id); }
    QString Address() const { return dlg.Item<QLineEdit>(IDC_EDIT_ELEM_ADDR)->text(); }
    // As the user picks an item: the selection changes, then the handler runs.
    void Pick(int id, const QString& text) const {
        QComboBox* combo = Combo(id);
        const int index = combo->findText(text);
        // findText() gives -1 for a missing item. A failed ASSERT leaves just this function, so
        // the calling test goes on with the old selection.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Qt emits activated() for a user's choice and not for setCurrentIndex(), so without this
        // line the dialog's handler for a picked item would not run.
        emit combo->activated(index);
    }
    void Type(const QString& address) const {
        dlg.Item<QLineEdit>(IDC_EDIT_ELEM_ADDR)->setText(address);
    }
    void Ok() const { dlg.Item<QPushButton>(IDOK)->click(); }

    // Members are built in the order they are declared, so the prompts exist before the dialog and
    // outlive it.
    ScriptedPrompts prompts;
    CElemSelectDlg dlg;
};

class ChannelDialog : public ::testing::Test {
protected:
    // The expected labels and prompts are in English, so a language left over from another test
    // would break them.
    void SetUp() override { SetUiLanguage(LANGID_ENGLISH); }
};

TEST_F(ChannelDialog, OpensWithTheChannelInItsControls) {
    // The name is split into its letters, which pick the channel item, and its number, which goes
    // to the address box: D100 gives D(0~7999) and 100.
    Opened d("D100", 0, GCM_INT);
    EXPECT_EQ(d.dlg.windowTitle(), QStringLiteral("Modify Channel"));
    EXPECT_EQ(d.Combo(IDC_COMBO_CHANNEL)->currentText(), QStringLiteral("D(0~7999)"));
    EXPECT_EQ(d.Combo(IDC_COMBO_CHANNEL)->count(), 7);
    EXPECT_EQ(d.Combo(IDC_COMBO_CHANNEL)->itemText(6), QStringLiteral("Axis Parameters"));
    // The item carries a number as data besides its label; 263 is also the upper address in the
    // label C(0~263).
    EXPECT_EQ(d.Combo(IDC_COMBO_CHANNEL)->itemData(0).toInt(), 263);
    EXPECT_EQ(d.Address(), QStringLiteral("100"));
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_DATATYPE)), (QStringList{"INT", "DINT", "REAL"}));
    EXPECT_EQ(d.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("INT"));
    // An element needs an address and an axis parameter needs an axis and a parameter, so the two
    // sets of controls take turns being visible. isVisible() is true just while the dialog itself
    // is shown, which is why it is opened first.
    EXPECT_TRUE(d.dlg.GetDlgItem(IDC_EDIT_ELEM_ADDR)->isVisible());
    EXPECT_FALSE(d.dlg.GetDlgItem(IDC_COMBO_AXIS_NO)->isVisible());
    EXPECT_FALSE(d.dlg.GetDlgItem(IDC_BUTTON_COLOR)->isVisible());

    // Here the name gives the axis and the object code gives the parameter: AXIS3 with code 16 is
    // Axis3 and Input0-StatusWord, and code 17 would be Input1-ActPosition.
    Opened axis("AXIS3", 16, GCM_WORD);
    EXPECT_EQ(axis.Combo(IDC_COMBO_CHANNEL)->currentIndex(), kAxisParamItem);
    EXPECT_EQ(axis.Combo(IDC_COMBO_AXIS_NO)->currentText(), QStringLiteral("Axis3"));
    EXPECT_EQ(axis.Combo(IDC_COMBO_AXIS_NO)->count(), 32);
    EXPECT_EQ(axis.Combo(IDC_COMBO_PARAM)->currentText(), QStringLiteral("Input0-StatusWord"));
    // A WORD parameter is listed as INT, yet OK returns GCM_WORD for it, as the unchanged axis
    // case below checks. The list text alone does not tell the stored type.
    EXPECT_EQ(Items(axis.Combo(IDC_COMBO_DATATYPE)), QStringList{"INT"});
    EXPECT_FALSE(axis.dlg.GetDlgItem(IDC_EDIT_ELEM_ADDR)->isVisible());
    EXPECT_TRUE(axis.dlg.GetDlgItem(IDC_COMBO_PARAM)->isVisible());

    Opened unknown("M5", 0, GCM_INT); // letters no element type has: C with address 0
    EXPECT_EQ(unknown.Combo(IDC_COMBO_CHANNEL)->currentText(), QStringLiteral("C(0~263)"));
    EXPECT_EQ(unknown.Address(), QStringLiteral("0"));
}

// What OK returns after the user's changes.
TEST_F(ChannelDialog, OkReturnsTheChannel) {
    // One row is the channel put in, the user's action between opening and OK, and the channel
    // expected back.
    struct Case {
        const char* what;
        const char* name;
        std::uint16_t code;
        int type;
        std::function<void(const Opened&)> act;
        const char* outName;
        std::uint16_t outCode;
        int outType;
    };
    // The returned function keeps the bare pointer, so the text must outlive it. The string
    // literals passed here do.
    const auto pick = [](int id, const char* text) {
        return [id, text](const Opened& d) { d.Pick(id, QString::fromLatin1(text)); };
    };
    // Both steps are captured by value, since the parameters are gone by the time the row is run.
    // The order matters: the channel is picked before the axis or address that belongs to it.
    const auto both = [](std::function<void(const Opened&)> a,
                         std::function<void(const Opened&)> b) {
        return [a, b](const Opened& d) {
            a(d);
            b(d);
        };
    };
    const auto type = [](const char* address) {
        return [address](const Opened& d) { d.Type(QString::fromLatin1(address)); };
    };
    // The rows cover the rules OK applies. Going from D100 to an axis gives code 0 and WORD, and
    // going from AXIS3 to R drops code 16 back to 0. The counters depend on the address: C150
    // comes back as INT whether DINT or REAL was asked for, while C210 turns INT into DINT but
    // keeps REAL. Changing D5 to a timer keeps address 5 and replaces REAL by INT. The address is
    // rebuilt from its number, so 007 becomes 7 and an empty box becomes 0.
    const Case cases[] = {
        {"axis unchanged", "AXIS3", 16, GCM_WORD, [](const Opened&) {}, "AXIS3", 16, GCM_WORD},
        {"ActPosition is DINT", "AXIS3", 16, GCM_WORD, pick(IDC_COMBO_PARAM, "Input1-ActPosition"),
         "AXIS3", 17, GCM_DINT},
        {"element to axis", "D100", 0, GCM_INT,
         both(pick(IDC_COMBO_CHANNEL, "Axis Parameters"), pick(IDC_COMBO_AXIS_NO, "Axis31")),
         "AXIS31", 0, GCM_WORD},
        {"axis to element", "AXIS3", 16, GCM_WORD,
         both(pick(IDC_COMBO_CHANNEL, "R(0~32767)"), type("32767")), "R32767", 0, GCM_INT},
        {"D7999 accepted", "D0", 0, GCM_INT, type("7999"), "D7999", 0, GCM_INT},
        {"C150 DINT is INT", "C150", 0, GCM_DINT, pick(IDC_COMBO_DATATYPE, "DINT"), "C150", 0,
         GCM_INT},
        {"C150 REAL is INT", "C150", 0, GCM_REAL, [](const Opened&) {}, "C150", 0, GCM_INT},
        {"C210 INT is DINT", "C210", 0, GCM_INT, [](const Opened&) {}, "C210", 0, GCM_DINT},
        {"C210 REAL stays REAL", "C210", 0, GCM_REAL, [](const Opened&) {}, "C210", 0, GCM_REAL},
        {"leading zeros vanish", "W1", 0, GCM_INT, type("007"), "W7", 0, GCM_INT},
        {"empty address is 0", "SD5", 0, GCM_REAL, type(""), "SD0", 0, GCM_REAL},
        {"timer", "D5", 0, GCM_REAL, pick(IDC_COMBO_CHANNEL, "T(0~511)"), "T5", 0, GCM_INT},
    };
    // A fresh dialog and prompt record per row keep one row's changes out of the next.
    for (const Case& c : cases) {
        Opened d(c.name, c.code, c.type);
        d.dlg.m_clrColor = 0x123456;
        c.act(d);
        d.Ok();
        EXPECT_EQ(d.dlg.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(d.dlg.m_strElem, QString::fromLatin1(c.outName)) << c.what;
        EXPECT_EQ(d.dlg.m_wObjCode, c.outCode) << c.what;
        EXPECT_EQ(d.dlg.m_nDataType, c.outType) << c.what;
        EXPECT_EQ(d.dlg.m_clrColor, 0x123456u) << c.what; // passed through
        EXPECT_TRUE(d.prompts.shown.empty()) << c.what;
    }
}

TEST_F(ChannelDialog, AddressBeyondTheRangeKeepsTheDialogOpen) {
    // 8000 is one past the last D address. The long number does not fit in 64 bits, so it must be
    // refused as well and not wrap round into the range.
    for (const char* address : {"8000", "99999999999999999999999"}) {
        Opened d("D0", 0, GCM_INT);
        d.dlg.activateWindow();
        d.Type(QString::fromLatin1(address));
        d.Ok();
        // Must be an ASSERT, because the next check reads the first entry.
        ASSERT_EQ(d.prompts.shown.size(), 1u) << address;
        EXPECT_EQ(d.prompts.shown[0],
                  QStringLiteral("Out of element address range, please re-enter"));
        EXPECT_TRUE(d.dlg.isVisible());
        // QDialog::Rejected is also 0, so the result alone cannot tell an open dialog from a
        // cancelled one; the visibility check above does that.
        EXPECT_EQ(d.dlg.result(), 0);
        auto* edit = d.dlg.Item<QLineEdit>(IDC_EDIT_ELEM_ADDR);
        // The whole text is selected and has the focus, so the next thing typed replaces it.
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(address));
        EXPECT_EQ(d.dlg.focusWidget(), edit);
        EXPECT_EQ(d.dlg.m_strElem, QStringLiteral("D0")); // the caller's value is untouched
    }
}

TEST_F(ChannelDialog, DataTypeListFollowsTheElementType) {
    Opened d("D100", 0, GCM_DINT);
    EXPECT_EQ(d.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("DINT"));
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("T(0~511)"));
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_DATATYPE)), QStringList{"INT"});
    EXPECT_EQ(d.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("INT"));
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("D(0~7999)"));
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_DATATYPE)), (QStringList{"INT", "DINT", "REAL"}));
    // DINT was given up when T allowed INT alone. Returning to D restores the full list but not
    // the earlier choice, so INT stays selected.
    EXPECT_EQ(d.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("INT"));
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("Axis Parameters"));
    d.Pick(IDC_COMBO_PARAM, QStringLiteral("Input10-DigitalInput")); // DWORD shows DINT
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_DATATYPE)), QStringList{"DINT"});
}

TEST_F(ChannelDialog, OnAModbusLinkItOffersTheFourAreas) {
    // The link flag changes the channel list, so this address is read as a holding register and
    // not as an element of the PLC.
    Opened d("HR2", 0, GCM_DINT, true);
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_CHANNEL)),
              (QStringList{"HR(0~65535)", "IR(0~65535)", "CO(0~65535)", "DI(0~65535)"}));
    EXPECT_EQ(d.Combo(IDC_COMBO_CHANNEL)->currentText(), QStringLiteral("HR(0~65535)"));
    EXPECT_EQ(d.Address(), QStringLiteral("2"));
    EXPECT_EQ(d.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("DINT"));
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("CO(0~65535)"));
    EXPECT_EQ(Items(d.Combo(IDC_COMBO_DATATYPE)), QStringList{"BOOL"});
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("IR(0~65535)"));
    d.Pick(IDC_COMBO_DATATYPE, QStringLiteral("REAL"));
    // The address by itself lies within the label's 0~65535; the refusal comes from the data type,
    // as a REAL fills two registers, here 65535 and 65536.
    d.Type(QStringLiteral("65535")); // a REAL there would need a register beyond the last
    d.Ok();
    EXPECT_NE(d.dlg.result(), QDialog::Accepted);
    // The refused OK left the dialog open with IR and REAL still chosen, so correcting the address
    // is enough for the second OK.
    d.Type(QStringLiteral("40"));
    d.Ok();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.dlg.m_strElem, QStringLiteral("IR40"));
    EXPECT_EQ(d.dlg.m_nDataType, GCM_REAL);
}

// A channel kept from the other link family opens on that link's usual family, address 0.
TEST_F(ChannelDialog, AChannelOfTheOtherLinkOpensOnThisLinksFamily) {
    // HR is a family of the other link, so it falls back to D, unlike the unknown letters M, which
    // open on C. Address 4 is dropped, but DINT is kept because D offers it too.
    Opened modbusOnPlc("HR4", 0, GCM_DINT);
    EXPECT_EQ(modbusOnPlc.Combo(IDC_COMBO_CHANNEL)->currentText(), QStringLiteral("D(0~7999)"));
    EXPECT_EQ(modbusOnPlc.Address(), QStringLiteral("0"));
    EXPECT_EQ(modbusOnPlc.Combo(IDC_COMBO_DATATYPE)->currentText(), QStringLiteral("DINT"));
    Opened plcOnModbus("D11", 0, GCM_INT, true);
    EXPECT_EQ(plcOnModbus.Combo(IDC_COMBO_CHANNEL)->currentText(), QStringLiteral("HR(0~65535)"));
    EXPECT_EQ(plcOnModbus.Address(), QStringLiteral("0"));
}

TEST_F(ChannelDialog, CancelLeavesTheValues) {
    Opened d("D100", 0, GCM_INT);
    // Picking changes the controls alone. The name would be written on OK, so after Cancel it is
    // still D100.
    d.Pick(IDC_COMBO_CHANNEL, QStringLiteral("W(0~32767)"));
    d.dlg.Item<QPushButton>(IDCANCEL)->click();
    EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
    EXPECT_EQ(d.dlg.m_strElem, QStringLiteral("D100"));
}

TEST_F(ChannelDialog, AddModeTitleAndChinese) {
    SetUiLanguage(LANGID_CHINESE);
    // The argument 1 selects the add title; the dialogs above use 0 and are titled as a change.
    CElemSelectDlg add(1);
    add.show();
    EXPECT_EQ(add.windowTitle(), QString::fromUtf16(u"添加通道"));
    EXPECT_EQ(add.Item<QComboBox>(IDC_COMBO_CHANNEL)->itemText(6), QString::fromUtf16(u"轴控参数"));
    // Later tests in this process may compare English text without setting the language
    // themselves.
    SetUiLanguage(LANGID_ENGLISH);
}

// Pictures of the dialog with an element and with an axis parameter, in both languages.
TEST(ChannelDialogScreens, BothLanguages) {
    // Saving an image does not create missing folders, so the path is made first. An existing one
    // is no error.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(lang);
        for (const char* name : {"D100", "AXIS3"}) {
            // For AXIS3, code 17 with DINT is Input1-ActPosition, so the axis picture shows a
            // matching parameter and type.
            Opened d(name, 17, GCM_DINT);
            const QString file =
                QStringLiteral(KESTRACE_SCREENSHOT_DIR "/channel_dialog_%1_%2.png")
                    .arg(QString::fromLatin1(name), lang == LANGID_CHINESE ? "zh" : "en");
            // save() returns false when the file cannot be written. The test proves that a picture
            // was made, not what it looks like.
            EXPECT_TRUE(d.dlg.grab().toImage().save(file));
        }
    }
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
