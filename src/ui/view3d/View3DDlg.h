// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3-D view: the track's X, Y and Z at once, turned with the mouse, seen from a side, from
// above a corner, orthographic or in perspective, in the track's colour or coloured by speed,
// age or index; it follows a run as the analysis window does and reads the track only.

#include "acquisition/Track.h"
#include "display/View3DCamera.h"
#include "display/View3DPainter.h"
#include "lib/support/ColorRef.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

class CColorBar;
class CView3DCanvas;
class QComboBox;
class QLabel;
class QPushButton;

// What the window reads from the main window each time it looks.
struct tagView3DSource {
    const CTrack* pTrack = nullptr;
    COLORREF crTrack = 0;
    QString strNames[3]; // "X D0:INT"
};

class CView3DDlg : public QDialog {
public:
    using ViewSource = std::function<tagView3DSource()>;
    enum EnumProjection { PROJECTION_ORTHOGRAPHIC = 0, PROJECTION_PERSPECTIVE };

    explicit CView3DDlg(ViewSource source, QWidget* parent = nullptr);
    ~CView3DDlg() override;

    // Reads the track now; a view not moved by hand is framed again.
    void Refresh();
    // Seen from a side or above the corner, framed.
    void ShowFace(CView3DCamera::EnumFace eFace);
    // The first view: above the corner, framed.
    void ResetView();
    void SetProjection(EnumProjection eProjection);
    void SetColoring(EnumView3DColoring eColoring);
    // By the name's ending: ".svg" a vector picture, anything else PNG; at the canvas's size
    // when `size` is empty.
    bool SavePicture(const QString& strPath, const QSize& size, QString& strError);

    CView3DCanvas& Canvas() { return *m_pCanvas; }
    const CColorBar& ColorScale() const { return *m_pColorBar; }
    QPushButton* FaceButton(CView3DCamera::EnumFace eFace) const { return m_pFaces[eFace]; }
    QString StatusText() const;

private:
    void BuildControls();
    // The picture's title block: the view, the time, the channels, the projection and colouring.
    QStringList TitleLines() const;
    void OnLook();
    void OnSavePicture();
    void UpdateColorBar();

    ViewSource m_source;
    const CTrack* m_pTrack = nullptr;
    std::uint64_t m_nRevision = ~std::uint64_t(0);
    std::size_t m_nSize = 0;
    std::uint32_t m_dwLast = 0;
    std::vector<tagPeriodMark> m_marks; // the runs' periods drawn
    COLORREF m_crTrack = 0;
    QTimer m_lookTimer;

    CView3DCanvas* m_pCanvas = nullptr;
    CColorBar* m_pColorBar = nullptr;
    QPushButton* m_pFaces[CView3DCamera::FACE_ISO + 1] = {};
    QComboBox* m_pProjection = nullptr;
    QComboBox* m_pColoring = nullptr;
    QLabel* m_pStatus = nullptr;
};
