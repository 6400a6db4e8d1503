// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger: its dialog from the window menu, arming it at Run, the captures it makes (their
// marks on the path and in the time view), its state on the chart's corner, and the end of a
// run that has captured what it was asked to.

#include "ui/main/KestraceDlg.h"

#include "lib/support/LogCategories.h"
#include "ui/TriggerDlg.h"
#include "ui/TriggerStateText.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/TimeViewDlg.h"

#include <QLabel>
#include <QTimer>

void CKestraceDlg::OnTrigger() {
    CTriggerDlg dlg(m_triggerSetup, this);
    if (dlg.exec() == IDOK) {
        SetTriggerSetup(dlg.Setup());
    }
}

void CKestraceDlg::SetTriggerSetup(const tagTriggerSetup& setup) {
    m_triggerSetup = setup;
    m_bTriggerSetHere = true;
    SaveTriggerSetup(setup);
}

void CKestraceDlg::ArmTrigger(double dPeriodMs) {
    m_nCapturesSeen = 0;
    if (!m_triggerSetup.Active()) {
        m_trigger.reset();
        ShowTriggerState({}, false);
        return;
    }
    const double period = dPeriodMs / 1000.0;
    m_trigger.emplace(m_triggerSetup.Settings(period), period);
    // A trigger kept in the settings from an earlier session says what it waits for, so that a
    // run that records nothing is not taken for a fault.
    ShowTriggerState(m_bTriggerSetHere
                         ? LoadResString(IDS_TRIGGER_ARMED)
                         : ResFormat(IDS_TRIGGER_ARMED_KEPT, TriggerConditionsText(m_triggerSetup)),
                     true);
    qCInfo(lcSampling) << "trigger armed:" << m_triggerSetup.conditions.size() << "conditions,"
                       << m_trigger->Settings().nPre << "samples before,"
                       << m_trigger->Settings().nPost << "after";
}

void CKestraceDlg::NoteCaptures() {
    if (!m_trigger) {
        return;
    }
    const auto& captures = m_trigger->Captures();
    if (!captures.empty()) {
        const tagTriggerCapture& last = captures.back();
        ShowTriggerState(TriggeredText(captures.size(), last, m_trigger->Settings().nPre),
                         m_trigger->Armed());
        // Every buffer comes here; the marks change only with a capture.
        if (m_cursorMarks.TriggersShown() != TriggerMarks().size()) {
            ShowTriggerMarks();
        }
    }
    if (m_trigger->Finished() && m_bRunning) {
        // Not from inside a decode: the stop decodes what is left itself.
        QTimer::singleShot(0, this, [this] {
            if (m_bRunning && m_trigger && m_trigger->Finished()) {
                qCInfo(lcSampling) << "trigger: the last capture is complete, the run stops";
                OnBnClickedRun();
            }
        });
    }
}

void CKestraceDlg::EndTrigger() {
    if (!m_trigger) {
        return;
    }
    if (m_trigger->Captures().empty()) {
        // What the ring held was never asked for: only a capture reaches the track.
        ShowTriggerState(LoadResString(IDS_TRIGGER_NONE), false);
        qCInfo(lcSampling) << "trigger: the run ended without a trigger, nothing was kept";
    } else {
        NoteCaptures();
        if (m_pTriggerState) {
            ShowTriggerState(m_pTriggerState->text(), false);
        }
    }
    m_trigger.reset();
}

const std::vector<std::size_t>& CKestraceDlg::TriggerMarks() {
    // Cleared, replaced or loaded: the positions name other points, and what the state
    // said of the captures is of a track no longer shown.
    if (m_arrTrack.Revision() != m_nTriggerRevision) {
        m_triggerAt.clear();
        m_triggerNumbers.clear();
        m_nTriggerRevision = m_arrTrack.Revision();
        if (!m_bRunning) {
            ShowTriggerState({}, false);
        }
    }
    return m_triggerAt;
}

void CKestraceDlg::ShiftTriggerMarks(std::size_t nRemoved) {
    std::vector<std::size_t> kept;
    std::vector<int> numbers;
    for (std::size_t k = 0; k < m_triggerAt.size(); ++k) {
        if (m_triggerAt[k] >= nRemoved) {
            kept.push_back(m_triggerAt[k] - nRemoved);
            numbers.push_back(m_triggerNumbers[k]);
        }
    }
    m_triggerAt = std::move(kept);
    m_triggerNumbers = std::move(numbers);
    m_nTriggerRevision = m_arrTrack.Revision();
    ShowTriggerMarks();
}

void CKestraceDlg::ShowTriggerMarks() {
    // Numbered as the corner counts them: "Triggered 2" names the run's second ring, T2.
    const std::vector<std::size_t>& at = TriggerMarks();
    m_cursorMarks.ShowTriggers(m_arrTrack.Points(), at, m_triggerNumbers, m_nPlane,
                               m_trackColumns.FirstShown());
}

void CKestraceDlg::ShowTriggerState(const QString& strText, bool bArmed) {
    if (!m_pTriggerState) {
        // Over the chart's top right corner, where no axis has its numbers: no control of the
        // window moves or changes its text.
        m_pTriggerState = new QLabel(&m_chartCtrl);
        m_pTriggerState->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_pTriggerState->text() == strText && m_bTriggerStateArmed == bArmed &&
        m_pTriggerState->isHidden() == strText.isEmpty()) {
        return; // asked again after every buffer: the style sheet is not set again
    }
    m_bTriggerStateArmed = bArmed;
    m_pTriggerState->setText(strText);
    const QColor color = bArmed ? QColor(176, 96, 0) : CCursorMarks::TriggerColor();
    m_pTriggerState->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: rgba(255, 255, 255, 220); border: 1px "
                       "solid %1; padding: 1px 6px; font-weight: bold; }")
            .arg(color.name()));
    m_pTriggerState->adjustSize();
    PlaceTriggerState();
    m_pTriggerState->setVisible(!strText.isEmpty());
}

void CKestraceDlg::PlaceTriggerState() {
    if (m_pTriggerState) {
        m_pTriggerState->move(m_chartCtrl.width() - m_pTriggerState->width() - 14, 2);
    }
}

QString CKestraceDlg::TriggerStateText() const {
    return m_pTriggerState && !m_pTriggerState->isHidden() ? m_pTriggerState->text() : QString();
}
