// Decoding a handed-over sample buffer into track points, and keeping the track within its
// limit.

#include "ui/KestraceDlg.h"

namespace {

constexpr std::size_t kTrimTrigger = 7200000;
constexpr std::size_t kTrimAmount = 3600000;

} // namespace

void CKestraceDlg::DecodeReadyBuffer() {
    // The worker's release store of the flag publishes the buffer and the pointers.
    if (m_bDataReady.load(std::memory_order_acquire) == 0) {
        return; // a notification from a run that has since been restarted
    }
    tagOscilloData& buffer = *m_pReadyData;
    if (!buffer.arrVals.empty() && buffer.arrTypes.size() == 3) {
        m_chartCtrl.EnableRedraw(false);
        const EnumGCMDataType tx = buffer.arrTypes[0];
        const EnumGCMDataType ty = buffer.arrTypes[1];
        const EnumGCMDataType tz = buffer.arrTypes[2];
        for (const tagOscilloVal& s : buffer.arrVals) {
            if (s.arrValues.size() < 3) {
                continue; // cannot be decoded; the rest of the buffer still is
            }
            const double x = DecodeRaw(s.arrValues[0], tx);
            const double y = DecodeRaw(s.arrValues[1], ty);
            const double z = DecodeRaw(s.arrValues[2], tz);
            m_arrTrack.Add(tagTrackItem{s.dwIndex, x, y, z});
            AppendTrackPoint(x, y, z);
        }
        TrimTrack();
        UpdateAxisRange(false);
        m_chartCtrl.Redraw();
        m_chartCtrl.EnableRedraw(true);
    }
    std::vector<tagOscilloVal>().swap(buffer.arrVals);
    m_bDataReady.store(0, std::memory_order_release);
}

void CKestraceDlg::TrimTrack() {
    if (m_arrTrack.GetSize() < kTrimTrigger) {
        return;
    }
    m_arrTrack.RemoveFirst(kTrimAmount);
    TrimTrackSeries(int(kTrimAmount));
}
