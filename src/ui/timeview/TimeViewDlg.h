// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time view: X, Y, Z, the path speed and the radial deviation of the track against time,
// one chart above the other sharing the time axis, with two cursors A and B, their readout and
// a thin hover cursor that follows the main window's tooltip. It reads the track and never
// changes it.

#include "acquisition/DataType.h"
#include "acquisition/TrackPlane.h"
#include "display/TimeColumns.h"
#include "display/TimeCursors.h"
#include "display/TrackColumns.h"

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

class CChartCtrl;
class CRoundTickAxis;
class CChartLineSerie;
class CCursorOverlay;
class QLabel;
class QPushButton;

// What the window reads from the main window each time it looks.
struct tagTimeViewSource {
    double dPeriodSeconds = 0.0; // for every point; 0: each run's own, as the track keeps them
    int nPlane = PLANE_XY;
    bool bRunning = false;
    std::optional<tagTimeCircle> circle; // the analysis window's, when it has one
    std::vector<std::size_t> triggers;   // track positions of trigger samples
    QString strNames[3];                 // "D0:REAL"
    EnumGCMDataType eTypes[3] = {GCM_INT, GCM_INT, GCM_INT};
};

class CTimeViewDlg : public QDialog {
public:
    enum { CURSOR_A = 0, CURSOR_B = 1 };
    enum Curve { CURVE_X = 0, CURVE_Y, CURVE_Z, CURVE_SPEED, CURVE_RADIAL, CURVE_COUNT };
    using ViewSource = std::function<tagTimeViewSource()>;
    // Shortest time between two refreshes while a run is active.
    static constexpr int kRunRefreshMs = 300;

    CTimeViewDlg(const CTrack& track, ViewSource source, QWidget* parent = nullptr);
    ~CTimeViewDlg() override;

    // Reads the track and draws it now.
    void Refresh();
    // A track position, or none to take the cursor away.
    void SetCursor(int nCursor, std::optional<std::size_t> position);
    // None once the track has changed since the cursors were placed on it, also while the
    // window is hidden and has not looked again.
    std::optional<std::size_t> Cursor(int nCursor) const {
        return m_track.Revision() == m_nSeenRevision ? m_cursor[nCursor & 1] : std::nullopt;
    }
    // The cursor the arrow keys move: the one placed or dragged last.
    int ActiveCursor() const { return m_nActive; }
    void SetHover(std::optional<std::size_t> position);
    std::optional<std::size_t> Hover() const { return m_hover; }
    // Every chart's time axis from dMin to dMax; ShowWholeTime returns to all of it.
    void SetTimeRange(double dMin, double dMax);
    void ShowWholeTime();
    // Sends the span between A and B to the analysis window, or says why it cannot.
    void AnalyseBetweenCursors();

    // Called when a cursor moves, and with the span for the analysis window.
    void SetOnCursors(std::function<void()> f) { m_onCursors = std::move(f); }
    void SetOnAnalyse(std::function<void(const tagAnalysisSpan&)> f) { m_onAnalyse = std::move(f); }

    const CTimeColumns& Times() const { return m_times; }
    CChartCtrl& Chart(int nCurve) const { return *m_rows[std::size_t(nCurve)].pChart; }
    bool IsCurveShown(int nCurve) const;
    // The readout as plain text, a line per row.
    const QString& ReadoutText() const { return m_strReadout; }
    QString StatusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        CTimeViewDlg* pSelf = nullptr;
        int nCurve = 0;
        QLabel* pLabel = nullptr;
        CChartCtrl* pChart = nullptr;
        CRoundTickAxis* pBottom = nullptr;
        CRoundTickAxis* pLeft = nullptr;
        CChartLineSerie* pSerie = nullptr;
        CCursorOverlay* pOverlay = nullptr;
        bool bValuesZoomed = false;
    };

    void BuildControls();
    void OnLook();
    static void OnChartView(void* pUser);
    void OnView(Row& row);
    void Frame();
    void AlignPlots();
    void UpdateLabels();
    void UpdateCursors();
    void ShowStatus(const QString& text);
    int CursorNear(const CChartCtrl& chart, int x) const;
    std::optional<std::size_t> PositionAtPixel(const CChartCtrl& chart, int x) const;
    void PlaceAt(const CChartCtrl& chart, int x);
    void MoveActive(int nSamples);
    QString FormatCurveValue(int nCurve, double dValue) const;

    const CTrack& m_track;
    ViewSource m_source;
    tagTimeViewSource m_view;
    CTimeColumns m_times;
    CTrackColumns m_points; // X, Y and Z of every point, no trail
    std::uint64_t m_nSeenRevision = ~std::uint64_t(0);
    std::size_t m_nSeenSize = 0;
    bool m_bDirty = true;
    QTimer m_lookTimer;
    QElapsedTimer m_sinceRefresh;

    std::array<Row, CURVE_COUNT> m_rows;
    bool m_bTimeZoomed = false;
    std::array<std::optional<std::size_t>, 2> m_cursor;
    std::optional<std::size_t> m_hover;
    int m_nActive = CURSOR_A;
    int m_nDragging = -1;
    QPoint m_ptPress;
    std::function<void()> m_onCursors;
    std::function<void(const tagAnalysisSpan&)> m_onAnalyse;

    QLabel* m_pReadout = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pAnalyse = nullptr;
    QPushButton* m_pWhole = nullptr;
    QString m_strStatus;
    QString m_strReadout;
};
