// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis window: the track in the shown plane coloured by speed or age with its gaps
// broken, the circle test with a polar plot of the radial deviation, a two-point measurement,
// and the picture of it all as PNG or SVG. It reads the track and never changes it.

#include "analysis/AnalysisRefresh.h"
#include "analysis/CircleIso.h"
#include "analysis/CircleTest.h"
#include "analysis/ContourError.h"
#include "analysis/ContourProfile.h"
#include "analysis/PathMetrics.h"
#include "analysis/TrackRuns.h"
#include "lib/support/ColorRef.h"
#include "platform/chart/ChartCtrl.h"
#include "ui/analysis/AnalysisReport.h"
#include "ui/common/CursorMarks.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <future>
#include <optional>

class CChartCustomAxisX;
class CCausePanel;
class CContourPanel;
class QStackedWidget;
class CColorBar;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QLineEdit;
class QRadioButton;

// What the window reads from the main window each time it looks.
struct tagAnalysisView {
    const CTrackStore* pTrack = nullptr;
    std::uint64_t nRevision = 0; // changes when the track is cleared, replaced or trimmed
    int nPlane = PLANE_XY;
    CRunPeriods periods; // the track's own, per run; none known for a CSV track
    COLORREF crTrack = 0;
    bool bRunning = false;
    QString strChannels; // "X D0:INT, Y D1:INT, Z D2:INT", for the report
};

class CAnalysisDlg : public QDialog {
public:
    enum EnumColoring { COLOR_SPEED = 0, COLOR_AGE, COLOR_TRACK, COLOR_CONTOUR };
    enum EnumMouse { MOUSE_ZOOM = 0, MOUSE_SELECT, MOUSE_MEASURE };
    using ViewSource = std::function<tagAnalysisView()>;

    // At most this many points of the track are drawn (evenly spaced); every number is taken
    // from all points.
    static constexpr std::size_t kDrawBudget = 1000000;
    // Shortest time between two refreshes while a run is active.
    static constexpr int kRunRefreshMs = 300;

    explicit CAnalysisDlg(ViewSource source, QWidget* parent = nullptr);
    ~CAnalysisDlg() override;

    // Reads the track and computes everything now.
    void Refresh();
    // During a run: computes a refresh on a helper thread over the points so far (false when
    // one is still being computed); TakeRunRefresh shows it once it is done, unless something
    // was refreshed or changed since it began. Either way the window stays responsive.
    bool StartRunRefresh();
    bool TakeRunRefresh(bool bWait = false);
    void SetColoring(EnumColoring eColoring);
    void SetMouseMode(EnumMouse eMouse);
    // Both ends inclusive; empty text leaves that end open.
    void SetIndexRange(const QString& strFrom, const QString& strTo);
    void SetNominal(const QString& strNominal);
    void SetScale(const QString& strPerDivision);
    // The period in ms for a track that holds none; ignored when it has its own.
    void SetPeriod(const QString& strMs);
    // The track's period, or the one entered for it; 0 when unknown.
    double PeriodSeconds() const;
    void SelectWholeTrack();
    // The time view's cursors (track positions), drawn on the path in their colours.
    void SetCursorMarks(const CursorPositions& at);
    const CursorPositions& CursorMarks() const { return m_cursorMarks.Shown(); }
    // Which run of the track (indexes start again at every Run): 0 all, k the k-th, -1 the
    // last whichever it is (the default).
    void SetRun(int nChoice);
    const std::vector<kestrace::analysis::TrackRun>& Runs() const { return m_runs; }

    // The window's picture at `size` (an empty size: the window's own).
    void Render(QPainter& painter, const QSize& size);
    // The picture under a title block (plane, date, channels, the part, nominal radius, the
    // polar scale), as it is saved.
    void RenderTitled(QPainter& painter, const QSize& size);
    // By the name's ending: ".svg" a vector picture, anything else PNG.
    bool SavePicture(const QString& strPath, const QSize& size, QString& strError);
    // One PDF page: a title block (plane, channels, date, the part tested, radius, feed, the
    // polar scale), the picture, and the causes.
    bool SaveReport(const QString& strPath, QString& strError);
    const CCausePanel& Causes() const { return *m_pCauses; }

    // The reference path (AnalysisReference.cpp): a G-code, DXF or CSV file; the chosen part's
    // contour error against it, the path coloured by it. False, with the reason in the status
    // line, when the file cannot be read: the reference loaded before stays.
    bool LoadReference(const QString& strPath);
    void ClearReference();
    bool HasReference() const { return m_reference.has_value(); }
    // The track's offset and rotation from the reference, entered (empty: 0) or fitted.
    void SetAlignment(const QString& strH, const QString& strV, const QString& strDegrees);
    bool FitReference();
    // Another recording over this one; its last run's path becomes the reference, and Match
    // Speeds aligns the part to it by the time shift its speeds give.
    bool LoadGhost(const QString& strPath);
    bool MatchGhostBySpeed();
    const kestrace::analysis::Alignment& ReferenceAlignment() const { return m_alignment; }
    const kestrace::analysis::ContourResult& Contour() const { return m_contour; }
    CContourPanel& ContourPanel() { return *m_pContourPanel; }
    bool ShowsContourPanel() const;

    // What it shows.
    const kestrace::analysis::CircleResult& Circle() const { return m_circle; }
    const kestrace::analysis::CircleIsoResult& Iso() const { return m_iso; }
    const kestrace::analysis::GapSummary& Gaps() const { return m_gaps; }
    const std::optional<kestrace::analysis::Measurement>& LastMeasurement() const {
        return m_measurement;
    }
    const kestrace::analysis::PathSelection& Selection() const { return m_selection; }
    double ScalePerDivision() const { return m_dPerDivision; }
    CChartCtrl& PathChart() { return m_pathChart; }
    CChartCtrl& PolarChart() { return m_polarChart; }
    QString StatusText() const;
    // What the Offset H and V fields hold.
    QString OffsetText(int nAxis) const;
    int RefreshCount() const { return m_nRefreshes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void OnLook();
    static void OnChartBox(void* pUser, const QPoint& start, const QPoint& end);
    void OnBox(const QPoint& start, const QPoint& end);
    void MeasureAt(const QPoint& pixel);
    void OnSavePicture();
    void OnSaveReport();
    void RebuildPath();
    void RebuildOverlays();
    void RebuildPolar();
    // Frames the axes for the chart drawn at `size` (empty: its window's size).
    void FramePath(const QSize& size = QSize());
    void FramePolar(const QSize& size = QSize());
    void UpdateTexts();
    bool HasIndexRange() const;
    void ShowPeriod();
    // The period of the part shown: kept, shown and, when not known, said why.
    void TakePeriod(const tagStretchPeriod& period, std::size_t nTrackSize);
    // Draws the title block from (left, top); gives the y below it.
    int PaintTitleBlock(QPainter& painter, int left, int top) const;
    // What a refresh computes; on the helper thread it reads a shared copy of the track.
    struct tagComputed {
        std::vector<kestrace::analysis::TrackRun> runs;
        int nRunShown = 0;
        kestrace::analysis::PathSelection selection;
        kestrace::analysis::AnalysisFigures figures;
        kestrace::analysis::DrawnPath path;
        kestrace::analysis::PathColoring coloring;
        std::size_t nSize = 0;
        std::uint32_t dwLast = 0;
        tagStretchPeriod period; // of the part shown
        qint64 nComputeMs = 0;
    };
    struct tagPending {
        std::future<tagComputed> result;
        tagAnalysisView previous; // the view drawn when it began
        std::uint64_t nGeneration = 0;
    };
    // Resets what a change of plane, track or period from `previous` to `view` makes
    // meaningless.
    void ResetForView(const tagAnalysisView& view, const tagAnalysisView& previous,
                      std::size_t nTrackSize);
    // The run, index range and box back to the last run; the status line's text when there
    // was a part chosen.
    QString DropPartOfOldTrack();
    // Shows what was computed for m_view.
    void ApplyComputed(const tagAnalysisView& previous, tagComputed computed);
    // The runs' list with `nShown` chosen.
    void ShowRuns(int nShown);
    kestrace::analysis::PathColoring Coloring(std::size_t nTrackSize) const;
    void ShowPath(kestrace::analysis::DrawnPath path,
                  const kestrace::analysis::PathColoring& coloring);
    void ShowStatus(const QString& text);
    void BuildReferenceRow(QHBoxLayout* row);
    static constexpr int kFieldMargin = 12; // a line edit's frame and padding
    int FieldWidth() const;                 // of the fields in the rows under the plots
    void ComputeContour(const CTrackStore& track);
    void DrawReference();
    void TakeReference(kestrace::analysis::ReferencePath path, const QString& strName);
    void ShowAlignment();
    // A number of 0 or more (empty text: 0, the automatic choice) from a field into `dValue`;
    // true when it changed. Bad text is named in the status line and the field shows the value
    // it keeps.
    bool TakePositiveField(QLineEdit* pEdit, const QString& strText, double& dValue);

    ViewSource m_source;
    tagAnalysisView m_view;
    std::size_t m_nSeenSize = 0;
    std::uint32_t m_dwSeenLast = 0;
    bool m_bDirty = true;
    QTimer m_lookTimer;
    QElapsedTimer m_sinceRefresh;
    int m_nMinIntervalMs = kRunRefreshMs;
    int m_nRefreshes = 0;
    std::uint64_t m_nGeneration = 0; // a computed refresh from before a change is not shown
    tagPending m_pending;            // reads only its own copies; waited for when the window goes

    EnumColoring m_eColoring = COLOR_SPEED;
    EnumMouse m_eMouse = MOUSE_ZOOM;
    kestrace::analysis::PathSelection m_selection;
    std::vector<kestrace::analysis::TrackRun> m_runs;
    int m_nRunChoice = -1;
    double m_dNominal = 0.0;      // 0: the fitted radius
    double m_dScaleEntered = 0.0; // 0: chosen from the deviations
    double m_dPerDivision = 1.0;
    double m_dPeriodEntered = 0.0; // seconds, for a track without a period
    tagStretchPeriod m_period;     // the part shown was taken at
    bool m_bPeriodToShow = true;   // the track or its periods changed: shown and said again
    QString m_strPartDropped;      // said with the period's request once the refresh has it

    kestrace::analysis::CircleResult m_circle;
    kestrace::analysis::CircleIsoResult m_iso;
    kestrace::analysis::GapSummary m_gaps;
    std::vector<kestrace::analysis::PolarBin> m_polar;
    kestrace::analysis::PathRange m_pathRange;
    double m_dPathHMin = 0, m_dPathHMax = 0, m_dPathVMin = 0, m_dPathVMax = 0;
    std::optional<tagTrackItem> m_measureA;
    std::optional<tagTrackItem> m_measureB;
    std::optional<kestrace::analysis::Measurement> m_measurement;
    QString m_strStatus;

    CChartCtrl m_pathChart;
    CChartCtrl m_polarChart;
    CChartCustomAxisX* m_pPathBottom = nullptr; // owned by the charts
    CChartCustomAxisX* m_pPathLeft = nullptr;
    CChartCustomAxisX* m_pPolarBottom = nullptr;
    CChartCustomAxisX* m_pPolarLeft = nullptr;
    CChartLineSerie* m_pPath = nullptr;
    CChartLineSerie* m_pPart = nullptr; // the chosen run or index range, over the path
    CChartLineSerie* m_pCircle = nullptr;
    CChartLineSerie* m_pBox = nullptr;
    CChartLineSerie* m_pMeasure = nullptr;
    CChartLineSerie* m_pRings = nullptr;
    CChartLineSerie* m_pNominalRing = nullptr;
    CChartLineSerie* m_pDeviation = nullptr;   // counter-clockwise, or all before the ISO figures
    CChartLineSerie* m_pDeviationCw = nullptr; // clockwise
    CChartLineSerie* m_pModel = nullptr;       // the diagnostics model
    CCursorMarks m_cursorMarks;
    std::optional<kestrace::analysis::ReferencePath> m_reference;
    QString m_strReference;
    kestrace::analysis::Alignment m_alignment;
    kestrace::analysis::ContourResult m_contour;
    std::vector<float> m_contourError; // by track position; NaN outside the part
    kestrace::analysis::CContourProfile m_profile;
    CTrackStore m_ghost;
    kestrace::analysis::PathSelection m_ghostRun; // its last run
    CChartLineSerie* m_pGhost = nullptr;
    QPushButton* m_pMatch = nullptr;
    CChartLineSerie* m_pReference = nullptr;
    QLabel* m_pReferenceName = nullptr;
    QLineEdit* m_pOffsetH = nullptr;
    QLineEdit* m_pOffsetV = nullptr;
    QLineEdit* m_pRotation = nullptr;
    QPushButton* m_pFit = nullptr;
    QPushButton* m_pRemove = nullptr;
    CColorBar* m_pColorBar = nullptr;
    CCausePanel* m_pCauses = nullptr;
    CContourPanel* m_pContourPanel = nullptr; // in the polar plot's place with a reference
    QStackedWidget* m_pRightTop = nullptr;
    QLabel* m_pResults = nullptr;
    int m_nCircleResultsHeight = 0; // room for the longest circle report
    QLabel* m_pMeasureText = nullptr;
    QLabel* m_pStatus = nullptr;
    QRadioButton* m_pColorButtons[4] = {};
    QRadioButton* m_pMouseButtons[3] = {};
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QLineEdit* m_pNominal = nullptr;
    QLineEdit* m_pScale = nullptr;
    QLineEdit* m_pPeriod = nullptr;
    QComboBox* m_pPictureSize = nullptr;
    QComboBox* m_pRun = nullptr;
};
