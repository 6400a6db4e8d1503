// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D view of the main window: opened from the window menu, reading the track.

#include "ui/main/KestraceDlg.h"

#include "acquisition/ChannelTable.h"
#include "ui/view3d/View3DDlg.h"

// Opens the 3-D view of the track, making the window on first use and only bringing it up after
// that; a callback gives it the track, its colour and the axis names as they are at each call.
void CKestraceDlg::OnView3D() {
    if (!m_pView3D) {
        m_pView3D = new CView3DDlg(
            [this] {
                tagView3DSource view;
                // A pointer to the live track, not a copy, so points added later are seen through
                // it too.
                view.pTrack = &m_arrTrack;
                view.crTrack = m_crTrack;
                const auto& elems = m_oscilloSetting.arrElems;
                static const char* const kAxes[] = {"X", "Y", "Z"};
                for (std::size_t c = 0; c < 3; ++c) {
                    view.strNames[c] = QString::fromLatin1(kAxes[c]);
                    // An axis without a channel keeps its bare letter: with two channels the third
                    // is just "Z".
                    if (c < elems.size()) {
                        view.strNames[c] += QStringLiteral(" %1:%2").arg(
                            ChannelDisplayName(elems[c]), g_DataTypeToStr(elems[c].eDataType));
                    }
                }
                return view;
            },
            this);
        PlaceBesideMain(m_pView3D);
    }
    BringUp(m_pView3D);
}

CView3DDlg* CKestraceDlg::View3DWindow() const {
    return m_pView3D;
}
