// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerDlg.h"

#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

namespace {

// Edits a trigger setup in a dialog. The constructor fills the controls through Show, connects the
// mode, condition and kind controls to UpdateEnabled and runs it once. OnOK calls Collect, which
// reads the number fields through Read and stops at the first bad one, leaving m_setup as it was.
// The controls of condition k are found by adding k to a base id, so the ids of each kind must be
// consecutive.
bool IsWindow(int nKind) {
    return nKind == TRIGGER_ENTERING || nKind == TRIGGER_LEAVING;
}

// Fifteen significant digits keep what a user typed without the tail of its binary form: 0.1 shows
// as 0.1.
QString Number(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

CTriggerDlg::CTriggerDlg(const tagTriggerSetup& setup, QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_TRIGGER), pParent), m_setup(setup) {
    // Filling comes before the connections, so the many changes it makes don't each run
    // UpdateEnabled; the call at the end settles the states once.
    Show(setup);
    auto update = [this] { UpdateEnabled(); };
    connect(Item<QComboBox>(IDC_COMBO_TRIGGER_MODE), &QComboBox::currentIndexChanged, this, update);
    for (int k = 0; k < int(kMaxTriggerConditions); ++k) {
        connect(Item<QCheckBox>(IDC_CHECK_CONDITION + k), &QCheckBox::toggled, this, update);
        connect(Item<QComboBox>(IDC_COMBO_KIND + k), &QComboBox::currentIndexChanged, this, update);
    }
    UpdateEnabled();
}

void CTriggerDlg::Show(const tagTriggerSetup& setup) {
    // Enum values serve directly as list positions here and in Collect, so the items of these
    // lists must stay in the order of their enums.
    Item<QComboBox>(IDC_COMBO_TRIGGER_MODE)->setCurrentIndex(int(setup.eMode));
    Item<QLineEdit>(IDC_EDIT_TRIGGER_COUNT)->setText(QString::number(setup.nCount));
    for (int k = 0; k < int(kMaxTriggerConditions); ++k) {
        // Rows beyond the setup's conditions show the defaults of an empty condition and stay
        // unchecked.
        const bool used = k < int(setup.conditions.size());
        const tagTriggerCondition c =
            used ? setup.conditions[std::size_t(k)] : tagTriggerCondition{};
        Item<QCheckBox>(IDC_CHECK_CONDITION + k)->setChecked(used);
        Item<QComboBox>(IDC_COMBO_SOURCE + k)->setCurrentIndex(int(c.eSource));
        Item<QComboBox>(IDC_COMBO_KIND + k)->setCurrentIndex(int(c.eKind));
        Item<QLineEdit>(IDC_EDIT_LEVEL + k)->setText(Number(c.dLevel));
        Item<QLineEdit>(IDC_EDIT_HIGH + k)
            ->setText(used && IsWindow(c.eKind) ? Number(c.dHigh) : QString());
    }
    Item<QRadioButton>(setup.bAll ? IDC_RADIO_ALL : IDC_RADIO_ANY)->setChecked(true);
    Item<QLineEdit>(IDC_EDIT_HYSTERESIS)->setText(Number(setup.dHysteresis));
    Item<QLineEdit>(IDC_EDIT_PRE)->setText(Number(setup.pre.dValue));
    Item<QComboBox>(IDC_COMBO_PRE_UNIT)->setCurrentIndex(setup.pre.bSeconds ? 1 : 0);
    Item<QLineEdit>(IDC_EDIT_POST)->setText(Number(setup.post.dValue));
    Item<QComboBox>(IDC_COMBO_POST_UNIT)->setCurrentIndex(setup.post.bSeconds ? 1 : 0);
    Item<QLineEdit>(IDC_EDIT_HOLDOFF)->setText(Number(setup.dHoldoffS));
}

void CTriggerDlg::UpdateEnabled() {
    const int mode = Item<QComboBox>(IDC_COMBO_TRIGGER_MODE)->currentIndex();
    const bool normal = mode == TRIGGER_NORMAL;
    for (int id : {IDC_LABEL_TRIGGER_COUNT, IDC_EDIT_TRIGGER_COUNT, IDC_LABEL_TRIGGER_UNLIMITED}) {
        GetDlgItem(id)->setEnabled(normal);
    }
    // Off waits for nothing: what it would wait for is kept, but not to be edited as if used.
    const bool armed = mode != TRIGGER_OFF;
    for (int id : {IDC_RADIO_ALL, IDC_RADIO_ANY, IDC_EDIT_HYSTERESIS, IDC_EDIT_PRE,
                   IDC_COMBO_PRE_UNIT, IDC_EDIT_POST, IDC_COMBO_POST_UNIT, IDC_EDIT_HOLDOFF}) {
        GetDlgItem(id)->setEnabled(armed);
    }
    for (int k = 0; k < int(kMaxTriggerConditions); ++k) {
        GetDlgItem(IDC_CHECK_CONDITION + k)->setEnabled(armed);
        // A condition's fields need both an armed mode and their own check mark; the upper bound
        // also needs one of the two window kinds.
        const bool on = armed && Item<QCheckBox>(IDC_CHECK_CONDITION + k)->isChecked();
        const bool window = IsWindow(Item<QComboBox>(IDC_COMBO_KIND + k)->currentIndex());
        for (int id : {IDC_COMBO_SOURCE, IDC_COMBO_KIND, IDC_EDIT_LEVEL}) {
            GetDlgItem(id + k)->setEnabled(on);
        }
        GetDlgItem(IDC_LABEL_HIGH + k)->setEnabled(on && window);
        GetDlgItem(IDC_EDIT_HIGH + k)->setEnabled(on && window);
    }
}

// nWant is both the rule and the text of the message. A plain number may be negative and must be
// typed; for the other kinds an empty field counts as 0 and a negative one is refused. So -5 is a
// valid level but not a valid hysteresis.
std::optional<double> CTriggerDlg::Read(int nId, int nWant) {
    auto* edit = Item<QLineEdit>(nId);
    const QString text = edit->text();
    std::optional<double> v = text.trimmed().isEmpty() && nWant != IDS_TRIGGER_WANT_NUMBER
                                  ? std::optional<double>(0.0)
                                  : ParseTriggerNumber(text);
    if (v && nWant != IDS_TRIGGER_WANT_NUMBER && *v < 0) {
        v.reset();
    }
    // 2.5 is refused here, and the limit of 1e9 keeps the later conversion to an integer in range.
    if (v && nWant == IDS_TRIGGER_WANT_WHOLE && (std::floor(*v) != *v || *v > 1e9)) {
        v.reset();
    }
    if (!v) {
        edit->setFocus();
        edit->selectAll();
        ResMessageBoxText(this, ResFormat(IDS_TRIGGER_BAD_NUMBER, LoadResString(nWant), text));
    }
    return v;
}

std::optional<tagTriggerSetup> CTriggerDlg::Collect() {
    tagTriggerSetup s;
    s.eMode = EnumTriggerMode(Item<QComboBox>(IDC_COMBO_TRIGGER_MODE)->currentIndex());
    const auto count = Read(IDC_EDIT_TRIGGER_COUNT, IDS_TRIGGER_WANT_WHOLE);
    if (!count) {
        return std::nullopt;
    }
    // Read has refused fractions, negatives and values above 1e9, so the conversion loses nothing.
    s.nCount = std::size_t(*count);
    for (int k = 0; k < int(kMaxTriggerConditions); ++k) {
        // Unchecked rows are skipped before their fields are read, so bad text in one doesn't
        // block OK. They are not part of the result either.
        if (!Item<QCheckBox>(IDC_CHECK_CONDITION + k)->isChecked()) {
            continue;
        }
        tagTriggerCondition c;
        c.eSource = EnumTriggerSource(Item<QComboBox>(IDC_COMBO_SOURCE + k)->currentIndex());
        c.eKind = EnumTriggerKind(Item<QComboBox>(IDC_COMBO_KIND + k)->currentIndex());
        const auto level = Read(IDC_EDIT_LEVEL + k, IDS_TRIGGER_WANT_NUMBER);
        if (!level) {
            return std::nullopt;
        }
        c.dLevel = *level;
        if (IsWindow(c.eKind)) {
            const auto high = Read(IDC_EDIT_HIGH + k, IDS_TRIGGER_WANT_NUMBER);
            if (!high) {
                return std::nullopt;
            }
            // Equal bounds pass; a level of 10 with an upper bound of 5 does not. The message
            // counts conditions from 1.
            if (*high < c.dLevel) {
                GetDlgItem(IDC_EDIT_HIGH + k)->setFocus();
                ResMessageBoxText(this, ResFormat(IDS_TRIGGER_BAD_WINDOW, k + 1));
                return std::nullopt;
            }
            c.dHigh = *high;
        }
        s.conditions.push_back(c);
    }
    // Off may be stored without conditions, but any other mode would have nothing to wait for.
    if (s.eMode != TRIGGER_OFF && s.conditions.empty()) {
        GetDlgItem(IDC_CHECK_CONDITION)->setFocus();
        ResMessageBox(this, IDS_TRIGGER_NO_CONDITION);
        return std::nullopt;
    }
    s.bAll = Item<QRadioButton>(IDC_RADIO_ALL)->isChecked();
    // The unit decides how the number is read: 0.5 is accepted as seconds and refused as samples.
    // The upper limit depends on the unit too. A field that Read refused has already been
    // reported, so it just ends the collecting.
    const auto length = [this](int nEdit, int nUnit) -> std::optional<tagTriggerLength> {
        const bool seconds = Item<QComboBox>(nUnit)->currentIndex() == 1;
        const auto v = Read(nEdit, seconds ? IDS_TRIGGER_WANT_POSITIVE : IDS_TRIGGER_WANT_WHOLE);
        if (v && *v > (seconds ? kMaxTriggerSeconds : double(kMaxTriggerSamples))) {
            auto* edit = Item<QLineEdit>(nEdit);
            edit->setFocus();
            edit->selectAll();
            ResMessageBoxText(this,
                              ResFormat(IDS_TRIGGER_TOO_LONG, QString::number(kMaxTriggerSamples),
                                        QString::number(kMaxTriggerSeconds, 'f', 0)));
            return std::nullopt;
        }
        return v ? std::optional<tagTriggerLength>(tagTriggerLength{*v, seconds}) : std::nullopt;
    };
    const auto hysteresis = Read(IDC_EDIT_HYSTERESIS, IDS_TRIGGER_WANT_POSITIVE);
    if (!hysteresis) {
        return std::nullopt;
    }
    s.dHysteresis = *hysteresis;
    const auto pre = length(IDC_EDIT_PRE, IDC_COMBO_PRE_UNIT);
    if (!pre) {
        return std::nullopt;
    }
    s.pre = *pre;
    const auto post = length(IDC_EDIT_POST, IDC_COMBO_POST_UNIT);
    if (!post) {
        return std::nullopt;
    }
    s.post = *post;
    const auto holdoff = Read(IDC_EDIT_HOLDOFF, IDS_TRIGGER_WANT_POSITIVE);
    if (!holdoff) {
        return std::nullopt;
    }
    s.dHoldoffS = *holdoff;
    return s;
}

// The setup is replaced in one step, once each field in use has been read; otherwise the base OnOK
// isn't called and the dialog stays open.
void CTriggerDlg::OnOK() {
    if (const auto s = Collect()) {
        m_setup = *s;
        CTemplateDialog::OnOK();
    }
}
