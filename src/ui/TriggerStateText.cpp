// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerStateText.h"

#include "ui/resources/DialogTemplates.h"
#include "ui/resources/StringTable.h"

// Words the state of a trigger for the user. TriggeredText reports the capture count and, for a
// last capture short of samples before its trigger, first checks whether earlier captures hold
// them. TriggerConditionsText takes its words from the trigger dialog's own lists, so both read
// alike.
QString TriggeredText(std::size_t captures, const tagTriggerCapture& last, std::size_t pre) {
    if (last.nPreInCaptures > 0) {
        return ResFormat(IDS_TRIGGER_PRE_IN_CAPTURES, int(captures), int(last.nPreKept), int(pre),
                         int(last.nPreInCaptures));
    }
    if (last.nPreKept < pre) {
        // The run had not given as many.
        return ResFormat(IDS_TRIGGER_SHORT_PRE, int(captures), int(last.nPreKept), int(pre));
    }
    return ResFormat(IDS_TRIGGER_TRIGGERED, int(captures));
}

namespace {

// A list of the trigger dialog's, for one language's words.
QStringList DialogList(int nId) {
    for (const auto& [id, items] : GetDialogTemplate(IDD_TRIGGER).listItems) {
        if (id == nId) {
            return items;
        }
    }
    // For an id without a list, the lookups by position yield empty words.
    return {};
}

// Negative zero equals 0.0, so it is replaced and doesn't show as -0.
QString Level(double v) {
    return QString::number(v == 0.0 ? 0.0 : v, 'g', 6);
}

} // namespace

QString TriggerConditionsText(const tagTriggerSetup& setup) {
    const QStringList sources = DialogList(IDC_COMBO_SOURCE);
    const QStringList kinds = DialogList(IDC_COMBO_KIND);
    QStringList parts;
    for (const tagTriggerCondition& c : setup.conditions) {
        QString level = Level(c.dLevel);
        if (c.eKind == TRIGGER_ENTERING || c.eKind == TRIGGER_LEAVING) {
            level += QStringLiteral("..") + Level(c.dHigh);
        }
        parts << sources.value(int(c.eSource)) + QLatin1Char(' ') + kinds.value(int(c.eKind)) +
                     QLatin1Char(' ') + level;
    }
    // Entry 0 joins conditions that must all hold, entry 1 alternatives.
    return parts.join(ResPart(IDS_TRIGGER_JOIN, setup.bAll ? 0 : 1));
}
