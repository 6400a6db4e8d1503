// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources/DialogTemplates.h"
#include "platform/win/IpAddressCtrl.h"
#include "platform/win/TemplateDialog.h"
#include "ui/resources/Images.h"
#include "ui/resources/Language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

// The tests that loop over these build each dialog in each language, so a dialog added here is
// covered by both the placement and the screenshot test.
const int kDialogs[] = {IDD_KESTRACE_DIALOG, IDD_ELEM_SELECT, IDD_LANGUAGE, IDD_COMM_SETTING,
                        IDD_TRIGGER};
const int kLanguages[] = {LANGID_ENGLISH, LANGID_CHINESE};

// Pixels per 96-dpi pixel: 1.0 on a 96-dpi screen, 1.5 at 144 dpi.
double Scale(const QWidget& w) {
    return w.screen()->logicalDotsPerInch() / 96.0;
}

TEST(DialogTemplates, EveryControlAtItsRectInBothLanguages) {
    for (int lang : kLanguages) {
        for (int id : kDialogs) {
            const tagDialogTemplate& t = GetDialogTemplate(id, lang);
            ASSERT_EQ(t.nId, id);
            CTemplateDialog dialog(t);
            EXPECT_EQ(dialog.windowTitle(), t.strCaption);
            for (const tagControlTemplate& c : t.controls) {
                // Static texts share this one id, so looking it up could not tell which of them is
                // meant.
                if (c.nId == IDC_STATIC) {
                    continue;
                }
                QWidget* w = dialog.GetDlgItem(c.nId);
                ASSERT_NE(w, nullptr) << "dialog " << id << " control " << c.nId;
                // The dialog is never shown, so isVisible() would be false for every control;
                // isVisibleTo asks whether the control would appear with its dialog.
                EXPECT_EQ(w->isVisibleTo(&dialog), !(c.nFlags & CF_HIDDEN)) << id << "/" << c.nId;
                EXPECT_EQ(w->isEnabled(), !(c.nFlags & CF_DISABLED)) << id << "/" << c.nId;
                const QRect expected = dialog.MapDialogRect(c.x, c.y, c.cx, c.cy);
                // The left edge must stay exact even where the text has grown, or columns of
                // labels would no longer line up.
                if (c.eKind == CT_LABEL || c.eKind == CT_CHECKBOX || c.eKind == CT_RADIO) {
                    // One-line texts may grow to fit the substitute font, never shrink.
                    EXPECT_TRUE(w->geometry().contains(expected)) << id << "/" << c.nId;
                    EXPECT_EQ(w->x(), expected.x()) << id << "/" << c.nId;
                    continue;
                }
                EXPECT_EQ(w->pos(), expected.topLeft()) << id << "/" << c.nId;
                EXPECT_EQ(w->width(), expected.width()) << id << "/" << c.nId;
                // A combo box's height in a dialog template includes its dropped-down list, so the
                // closed control may be lower than the rectangle.
                if (c.eKind == CT_COMBO) {
                    EXPECT_LE(w->height(), expected.height()) << id << "/" << c.nId;
                } else {
                    EXPECT_EQ(w->height(), expected.height()) << id << "/" << c.nId;
                }
            }
        }
    }
}

TEST(DialogTemplates, MainDialogComesOutNearTwelveHundredBySevenHundred) {
    CTemplateDialog english(GetDialogTemplate(IDD_KESTRACE_DIALOG, LANGID_ENGLISH));
    CTemplateDialog chinese(GetDialogTemplate(IDD_KESTRACE_DIALOG, LANGID_CHINESE));
    const double s = Scale(english);
    // A dialog unit is a quarter of the base width and an eighth of the base height. A height of
    // 424 units in English gives 424 * 13 / 8 = 689 pixels; the Chinese 453 units give 453 * 12 /
    // 8 = 679.5, rounded to 680, so the taller template makes the lower window.
    EXPECT_EQ(english.BaseUnits().x, 6.0 * s);
    EXPECT_EQ(english.BaseUnits().y, 13.0 * s);
    EXPECT_EQ(chinese.BaseUnits().y, 12.0 * s);
    // Exact pixel sizes hold only without scaling, since rounding at other densities can shift
    // them.
    if (s == 1.0) {
        EXPECT_EQ(english.size(), QSize(1220, 689));
        EXPECT_EQ(chinese.size(), QSize(1220, 680));
        EXPECT_EQ(english.GetDlgItem(IDC_RUN)->geometry(), QRect(1121, 609, 75, 65));
    }
    // The Chinese template is 29 units taller; its chart and grid start at the left edge.
    EXPECT_EQ(GetDialogTemplate(IDD_KESTRACE_DIALOG, LANGID_CHINESE).cy -
                  GetDialogTemplate(IDD_KESTRACE_DIALOG, LANGID_ENGLISH).cy,
              29);
    EXPECT_EQ(chinese.GetDlgItem(IDC_CHART)->x(), 0);
    EXPECT_EQ(chinese.GetDlgItem(IDC_GRID_CHANNEL)->x(), 0);
}

TEST(DialogTemplates, ControlBehaviourFromTheTemplate) {
    CTemplateDialog main(GetDialogTemplate(IDD_KESTRACE_DIALOG, LANGID_ENGLISH));
    auto* types = main.Item<QComboBox>(IDC_COMBO_TYPE);
    ASSERT_NE(types, nullptr);
    QStringList items;
    for (int i = 0; i < types->count(); ++i) {
        items << types->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"BOOL", "INT", "DINT", "REAL"}));
    auto* period = main.Item<QLineEdit>(IDC_EDIT_PERIOD);
    ASSERT_NE(period->validator(), nullptr);
    // validate() takes both arguments by non-const reference, so they have to be variables.
    // Invalid, unlike Intermediate, makes the line edit refuse the keystroke.
    QString text = QStringLiteral("12a");
    int pos = 0;
    EXPECT_EQ(period->validator()->validate(text, pos), QValidator::Invalid);
    EXPECT_EQ(main.Item<QPushButton>(IDC_RUN)->text(), QStringLiteral("Run"));

    CTemplateDialog comm(GetDialogTemplate(IDD_COMM_SETTING, LANGID_CHINESE));
    EXPECT_EQ(comm.Item<QComboBox>(IDC_COMBO_BAUDRATE)->count(), 8);
    // Index 7 is the last of the eight entries, so this also checks the order of the list.
    EXPECT_EQ(comm.Item<QComboBox>(IDC_COMBO_BAUDRATE)->itemText(7), QStringLiteral("115200"));
    EXPECT_TRUE(comm.Item<QComboBox>(IDC_COMBO_COMPORT)->property("ownerDraw").toBool());
    EXPECT_TRUE(comm.Item<QLineEdit>(IDC_EDIT_NET_PORT)->isReadOnly());
    EXPECT_TRUE(comm.Item<QPushButton>(IDOK)->isDefault());
    EXPECT_NE(comm.Item<CIpAddressCtrl>(IDC_IPADDRESS), nullptr);
}

TEST(DialogTemplates, UnknownDialogIsEmpty) {
    // An unknown id gives a template whose nId is 0, which is how a caller can tell it from a real
    // one.
    EXPECT_EQ(GetDialogTemplate(999, LANGID_ENGLISH).nId, 0);
    // Without a language argument the template follows the current UI language. That setting is
    // global, so English is put back for the tests that run after this one.
    SetUiLanguage(LANGID_CHINESE);
    EXPECT_EQ(GetDialogTemplate(IDD_LANGUAGE).strCaption, QString::fromUtf16(u"语言切换"));
    SetUiLanguage(LANGID_ENGLISH);
}

// Renders every dialog in both languages to build/screenshots for a person to look at, and
// checks that Chinese text became glyphs (dark pixels), not empty boxes.
TEST(DialogTemplates, ScreenshotsShowChineseGlyphs) {
    // The folder name is a string literal supplied by the build, which is why it can be joined to
    // the file name pattern below. The folder must exist first, because saving an image does not
    // create it.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : kLanguages) {
        for (int id : kDialogs) {
            CTemplateDialog dialog(GetDialogTemplate(id, lang));
            dialog.setWindowIcon(QIcon(QPixmap::fromImage(LoadResImage(IDR_MAINFRAME))));
            // grab() renders the dialog into a pixmap without showing it.
            const QImage shot = dialog.grab().toImage();
            const QString name = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/dialog_%1_%2.png")
                                     .arg(id)
                                     .arg(lang == LANGID_CHINESE ? "zh" : "en");
            EXPECT_TRUE(shot.save(name)) << name.toStdString();
        }
    }
    CTemplateDialog chinese(GetDialogTemplate(IDD_ELEM_SELECT, LANGID_CHINESE));
    auto* label = chinese.Item<QLabel>(IDC_LABEL_ELEM_ADDR); // "元件地址："
    ASSERT_NE(label, nullptr);
    const QImage glyphs = label->grab().toImage();
    // Counts pixels darker than 100 on the 0 to 255 grey scale, which leaves out the light
    // background and the faint edges of smoothed strokes. The limit of 40 only has to tell drawn
    // text from an almost blank label.
    int dark = 0;
    for (int y = 0; y < glyphs.height(); ++y) {
        for (int x = 0; x < glyphs.width(); ++x) {
            dark += qGray(glyphs.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40) << "Chinese text drew almost nothing";
}

TEST(Images, SizesAndColours) {
    const QImage icon = LoadResImage(IDR_MAINFRAME);
    const QImage gear = LoadResImage(IDB_GEAR);
    const QImage plug = LoadResImage(IDB_SERIAL);
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(gear.size(), QSize(24, 24));
    EXPECT_EQ(plug.size(), QSize(18, 16));
    // qRgb() sets full alpha, so these two comparisons also require the corner to be opaque; only
    // the main icon has a transparent one.
    EXPECT_EQ(gear.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(plug.pixel(0, 0), qRgb(255, 0, 255));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0); // rounded corner
    // An id without an image gives a null image, not a placeholder.
    EXPECT_TRUE(LoadResImage(1).isNull());
}

} // namespace
