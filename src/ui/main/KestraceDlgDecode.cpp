// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a handed-over sample buffer into track points, and keeping the track within its
// limit.

#include "ui/main/KestraceDlg.h"

#include "ui/StorageFaultText.h"
#include "ui/resources/ResMessageBox.h"

namespace {

constexpr std::size_t kTrimTrigger = 7200000;
constexpr std::size_t kTrimAmount = 3600000;

} // namespace

void CKestraceDlg::DecodeReadyBuffer() {
    tagOscilloData* pReady = m_handover.ReadyBuffer();
    if (!pReady) {
        return; // already decoded when the run ended, or from a run since restarted
    }
    tagOscilloData& buffer = *pReady;
    if (!buffer.arrVals.empty() && buffer.arrTypes.size() == 3) {
        m_chartCtrl.EnableRedraw(false);
        const bool journaling = m_journal.writer.IsOpen();
        const std::size_t before = m_arrTrack.GetSize();
        if (journaling) {
            kestrace::journal::BeginRecord(m_journal.record, kestrace::journal::RecordType::Points,
                                           buffer.arrVals.size());
        }
        const auto keep = [&](const tagTrackItem& item) {
            m_arrTrack.Add(item);
            if (journaling) {
                kestrace::journal::AppendPoint(m_journal.record, item);
            }
        };
        if (m_trigger) {
            // The buffer whole: the trigger passes over quiet stretches at once.
            m_decoded.clear();
            CRunEngine::Decode(buffer,
                               [&](const tagTrackItem& item) { m_decoded.push_back(item); });
            m_trigger->FeedMany(m_decoded.data(), m_decoded.size(), [&](const tagTrackItem& kept) {
                // The first sample of a capture: the trigger follows what came before it.
                const auto& captures = m_trigger->Captures();
                if (captures.size() > m_nCapturesSeen) {
                    m_nCapturesSeen = captures.size();
                    m_triggerAt.push_back(m_arrTrack.GetSize() + captures.back().nPreKept);
                    m_triggerNumbers.push_back(int(m_nCapturesSeen));
                }
                keep(kept);
            });
        } else {
            CRunEngine::Decode(buffer, keep);
        }
        if (!journaling) {
            m_journal.nUnjournaled += m_arrTrack.GetSize() - before; // on no disk
        }
        m_journal.bSaveAfterTrim = TrimTrack() || m_journal.bSaveAfterTrim;
        UpdateAxisRange(false);
        m_cursorMarks.FollowFirstShown(m_arrTrack.Points(), m_nPlane, m_trackColumns.FirstShown());
        m_chartCtrl.RedrawAppended(); // in full when anything else changed with the points
        m_chartCtrl.EnableRedraw(true);
        if (journaling) {
            JournalBuffer();
        }
        ShowNotOnDisk();
    }
    m_handover.Release();
    NoteCaptures();
    if (m_journal.bSaveAfterTrim) {
        // The journal would outgrow the track: the state file takes the track as it is now
        // and the journal begins anew from it.
        m_journal.bSaveAfterTrim = false;
        if (m_journal.writer.IsOpen() && !SaveState(StateFilePath()) && PointsNotOnDisk() == 0) {
            // Otherwise the journal's failure was told, and the count over the chart says it.
            ResMessageBoxDetail(this, IDS_SAVE_FAILED, StorageFaultText(m_storageFault));
        }
        ShowNotOnDisk();
    }
}

void CKestraceDlg::DecodeRestOfRun() {
    while (m_handover.HandOverRest()) {
        DecodeReadyBuffer();
    }
}

bool CKestraceDlg::TrimTrack() {
    if (m_arrTrack.GetSize() < kTrimTrigger) {
        return false;
    }
    m_arrTrack.RemoveFirst(kTrimAmount);
    ShiftTriggerMarks(kTrimAmount);
    UpdateCursorMarks(); // the time view's cursors go with the points they were on
    TrimTrackSeries(int(kTrimAmount));
    return true;
}
