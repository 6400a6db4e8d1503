// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeViewDlg.h"

#include "display/RoundTickAxis.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/chart/ChartLineSerie.h"
#include "ui/common/CursorMarks.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/CursorOverlay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Draws a track as up to five stacked charts over one shared time range, with two placed cursors,
// a hover line and a text readout. A 100 ms timer compares the track and the main window's view
// with what was last drawn and calls Refresh when they differ. Refresh first drops cursors that
// belong to another track, then updates m_times, from which the axes, labels, cursor lines and
// readout are worked out. Mouse and key events of the charts pass through eventFilter, which turns
// them into SetCursor calls; zoom gestures come in through OnChartView and spread to the other
// charts.
constexpr COLORREF kCurveColors[CTimeViewDlg::CURVE_COUNT] = {
    MakeColorRef(0, 0, 200), MakeColorRef(0, 130, 0), MakeColorRef(150, 0, 150),
    MakeColorRef(200, 100, 0), MakeColorRef(90, 90, 90)};
constexpr int kGrabPixels = 4; // how near a press must be to a cursor to drag it

} // namespace

// The track is held by reference, as are the column objects' views built from it here, so the
// caller must keep it alive longer than the window. No points are drawn yet: the first Refresh
// comes when the window is shown or when a caller asks for it.
CTimeViewDlg::CTimeViewDlg(const CTrack& track, ViewSource source, QWidget* parent)
    : QDialog(parent), m_track(track), m_source(std::move(source)), m_times(track),
      m_points(track) {
    // A window of its own, not a dialog: the window manager keeps it above no other window
    // and minimises it alone; Qt still takes it for its parent's, so that the main window's
    // modal loop passes its input.
    setWindowFlags(Qt::Window);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(LoadResString(IDS_TIMEVIEW_TITLE));
    BuildControls();
    resize(1000, 820);
    // The window polls for changes. A tick that finds nothing new ends in OnLook without
    // redrawing, so the short interval costs little.
    m_lookTimer.setInterval(100);
    connect(&m_lookTimer, &QTimer::timeout, this, [this] { OnLook(); });
    m_lookTimer.start();
}

CTimeViewDlg::~CTimeViewDlg() = default;

// Builds one Row per curve, then the readout, buttons and status line. The closing ShowStatus and
// UpdateCursors calls need the labels to exist already, so they stay last.
void CTimeViewDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    for (int c = 0; c < CURVE_COUNT; ++c) {
        Row& row = m_rows[std::size_t(c)];
        row.pSelf = this;
        row.nCurve = c;
        row.pLabel = new QLabel(this);
        row.pChart = new CChartCtrl(this);
        row.pBottom = new CRoundTickAxis(90);
        row.pLeft = new CRoundTickAxis(24);
        row.pChart->AttachAxis(row.pBottom, CChartCtrl::BottomAxis);
        row.pChart->AttachAxis(row.pLeft, CChartCtrl::LeftAxis);
        row.pChart->m_bTickGrid = true;
        row.pChart->m_crZoomBox = MakeColorRef(0, 0, 255);
        // The chart keeps this address and hands it back to OnChartView. It stays valid because
        // m_rows is a fixed array inside the dialog; a container that moves its elements would
        // break it.
        row.pChart->SetUserData(&row);
        row.pChart->SetViewCallback(&CTimeViewDlg::OnChartView);
        row.pChart->setMinimumSize(400, 80); // five of them and the readout on a small screen
        row.pChart->setFocusPolicy(Qt::StrongFocus);
        row.pChart->installEventFilter(this);
        row.pSerie = row.pChart->AddLineSeries();
        row.pSerie->SetLineColor(kCurveColors[c]);
        row.pSerie->ShowHeadMarker(false);
        // For X, Y and Z the curve number doubles as the column number in m_points. Speed and
        // radial deviation are worked out per point, so they come from m_times, which also gives
        // the time column to all five.
        if (c <= CURVE_Z) {
            row.pSerie->ViewColumns(&m_times, CTimeColumns::COL_TIME, &m_points, c);
        } else {
            row.pSerie->ViewColumns(&m_times, CTimeColumns::COL_TIME, &m_times,
                                    c == CURVE_SPEED ? CTimeColumns::COL_SPEED
                                                     : CTimeColumns::COL_RADIAL);
        }
        row.pOverlay = new CCursorOverlay(row.pChart);
        layout->addWidget(row.pLabel);
        layout->addWidget(row.pChart, 1);
        row.pChart->EnableRedraw(true);
    }
    m_pReadout = new QLabel(this);
    m_pReadout->setTextFormat(Qt::RichText);
    m_pReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the heading, A, B, B - A and the path from the start: placing a cursor does not
    // move the charts.
    m_pReadout->setMinimumHeight(6 * (fontMetrics().lineSpacing() + 4));
    m_pReadout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pReadout, 1);
    m_pWhole = new QPushButton(LoadResString(IDS_TIMEVIEW_FIT), this);
    m_pAnalyse = new QPushButton(LoadResString(IDS_TIMEVIEW_ANALYSE), this);
    // Without this, Enter could press one of the buttons, as a QDialog makes its push buttons
    // auto-default. With tab focus only, clicking a button leaves the focus on the chart, so the
    // arrow keys go on moving the cursor.
    for (QPushButton* b : {m_pWhole, m_pAnalyse}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    auto* column = new QVBoxLayout;
    column->addWidget(m_pWhole);
    column->addWidget(m_pAnalyse);
    column->addStretch(1);
    buttons->addLayout(column);
    layout->addLayout(buttons);
    m_pStatus = new QLabel(this);
    m_pStatus->setWordWrap(true);
    layout->addWidget(m_pStatus);
    connect(m_pWhole, &QPushButton::clicked, this, [this] { ShowWholeTime(); });
    connect(m_pAnalyse, &QPushButton::clicked, this, [this] { AnalyseBetweenCursors(); });
    ShowStatus(QString());
    UpdateCursors();
}

// Changes are not followed while the window is hidden, so m_bDirty forces the comparison in OnLook
// to succeed. The first chart takes the focus so that the arrow keys work at once.
void CTimeViewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_bDirty = true;
    OnLook();
    m_rows[0].pChart->setFocus();
}

// Decides whether a redraw is due. It compares against the values stored by the last Refresh, not
// by the last tick, so a change that is put off is found again on the next tick.
void CTimeViewDlg::OnLook() {
    if (!isVisible() || !m_source) {
        return;
    }
    const tagTimeViewSource view = m_source();
    const bool changed = m_bDirty || m_track.GetSize() != m_nSeenSize ||
                         m_track.Revision() != m_nSeenRevision ||
                         view.dPeriodSeconds != m_view.dPeriodSeconds ||
                         view.nPlane != m_view.nPlane || view.circle != m_view.circle ||
                         view.bRunning != m_view.bRunning || view.triggers != m_view.triggers;
    if (!changed) {
        return;
    }
    // Limits redraws during a run: a change found 200 ms after the last refresh waits, and the
    // tick at 300 ms or later draws it. Both flags must be set, so the first look after a run
    // starts or ends is not held back and the final points appear promptly.
    if (view.bRunning && m_view.bRunning && m_sinceRefresh.isValid() &&
        m_sinceRefresh.elapsed() < kRunRefreshMs) {
        return;
    }
    Refresh();
}

// Asks the source again rather than taking the view from OnLook, since callers may also call this
// directly. The order matters: stale cursors go first, then m_times is updated, and only then is
// it read for breaks, labels, ranges and cursor lines.
void CTimeViewDlg::Refresh() {
    m_view = m_source ? m_source() : tagTimeViewSource{};
    m_bDirty = false;
    m_sinceRefresh.start();
    // A shorter track counts as another one even at the same revision. Growth alone keeps the
    // cursors and zoom. The cursors must be cleared before UpdateCursors below, which indexes
    // m_times with them unchecked.
    if (m_track.Revision() != m_nSeenRevision || m_track.GetSize() < m_nSeenSize) {
        // Another track: the cursors' positions name other points or none.
        const bool had = m_cursor[0] || m_cursor[1] || m_hover;
        m_cursor = {};
        m_hover.reset();
        m_bTimeZoomed = false;
        ShowStatus(QString()); // it spoke of the cursors or the track before
        for (Row& row : m_rows) {
            row.bValuesZoomed = false;
        }
        // Listeners hear of the loss only if there was a cursor or hover to lose, so the first
        // refresh of a new window stays silent. The call comes before m_times is updated, so a
        // listener should not read Times() for the new track here.
        if (had && m_onCursors) {
            m_onCursors();
        }
    }
    m_nSeenRevision = m_track.Revision();
    m_nSeenSize = m_track.GetSize();
    m_times.Update(m_view.dPeriodSeconds, m_view.nPlane, m_view.circle);
    for (Row& row : m_rows) {
        row.pSerie->SetBreaks(m_times.RunStarts());
    }
    const bool radial = m_times.HasRadial();
    m_rows[CURVE_RADIAL].pLabel->setVisible(radial);
    m_rows[CURVE_RADIAL].pChart->setVisible(radial);
    UpdateLabels();
    Frame();
    UpdateCursors();
}

void CTimeViewDlg::UpdateLabels() {
    static constexpr const char* kAxes[3] = {"X", "Y", "Z"};
    for (int c = 0; c <= CURVE_Z; ++c) {
        // Both values go into a single arg call, which fills the places in one pass, so a channel
        // name that happens to contain a percent sign and a digit is left as it is.
        m_rows[std::size_t(c)].pLabel->setText(
            QStringLiteral("%1   %2").arg(QLatin1String(kAxes[c]), m_view.strNames[c]));
    }
    // The plane number comes from the main window and is used as an array index, so it is held to
    // 0 to 5.
    const QString plane = QLatin1String(kPlaneNames[std::clamp(m_view.nPlane, 0, 5)]);
    m_rows[CURVE_SPEED].pLabel->setText(
        ResFormat(m_times.InSeconds() ? IDS_TIMEVIEW_SPEED : IDS_TIMEVIEW_SPEED_SAMPLES, plane));
    m_rows[CURVE_RADIAL].pLabel->setText(LoadResString(IDS_TIMEVIEW_RADIAL));
    // The time's title under the lowest chart shown; the others keep their labels short.
    const int lowest = m_times.HasRadial() ? CURVE_RADIAL : CURVE_SPEED;
    for (Row& row : m_rows) {
        row.pBottom->SetTitle(
            row.nCurve == lowest
                ? LoadResString(m_times.InSeconds() ? IDS_TIMEVIEW_TIME : IDS_TIMEVIEW_TIME_SAMPLES)
                : QString());
    }
}

bool CTimeViewDlg::IsCurveShown(int nCurve) const {
    return nCurve != CURVE_RADIAL || m_times.HasRadial();
}

// Sets the ranges of all charts, keeping whatever the user has zoomed. Redrawing is off while the
// ranges change and is turned on again only after AlignPlots, so each chart is redrawn with its
// final range and left edge.
void CTimeViewDlg::Frame() {
    double t0 = 0.0;
    double t1 = 1.0;
    const bool any = m_times.GetColumnExtent(CTimeColumns::COL_TIME, t0, t1);
    if (!m_bTimeZoomed) {
        // An empty track or a single moment has no width in time; the axis then gets a width of 1,
        // as a range needs two different ends.
        if (!any || t1 <= t0) {
            t1 = t0 + 1.0;
        }
    } else {
        // All charts share the time range, so the first one's axis speaks for them. While zoomed,
        // points added later do not shift or widen the view.
        t0 = m_rows[0].pBottom->GetMin();
        t1 = m_rows[0].pBottom->GetMax();
    }
    for (Row& row : m_rows) {
        row.pChart->EnableRedraw(false);
        row.pBottom->SetRange(t0, t1);
        double lo = 0.0;
        double hi = 0.0;
        if (!row.bValuesZoomed && row.pSerie->GetVertExtent(lo, hi)) {
            // Leaves 5 % free above and below: values from 10 to 30 give 9 to 31. A flat curve has
            // no height to take 5 % of, so its margin is 5 % of its value but at least 1: a
            // constant 100 gives 95 to 105, a constant 0 gives -1 to 1.
            const double margin = hi > lo ? 0.05 * (hi - lo) : std::max(1.0, std::fabs(lo) * 0.05);
            row.pLeft->SetRange(lo - margin, hi + margin);
        } else if (!row.bValuesZoomed) {
            row.pLeft->SetRange(0.0, 1.0);
        }
    }
    AlignPlots();
    for (Row& row : m_rows) {
        row.pChart->Redraw();
        row.pChart->EnableRedraw(true);
    }
}

// Gives the plots a common left edge so that equal times stand above each other. The widest one
// decides: natural left edges of 40, 62 and 55 all become 62. The radial chart is counted even
// while hidden.
void CTimeViewDlg::AlignPlots() {
    int left = 0;
    for (Row& row : m_rows) {
        // The minimum from the last call is dropped before measuring. Otherwise each chart would
        // report at least the old edge, and the margin could grow but never shrink.
        row.pChart->SetMinimumLeft(0);
        left = std::max(left, row.pChart->PlottingRectFor(row.pChart->size()).left());
    }
    for (Row& row : m_rows) {
        row.pChart->SetMinimumLeft(left);
    }
}

// A plain function pointer cannot carry an object, so the user data set in BuildControls leads
// back to the row and, through it, to the dialog.
void CTimeViewDlg::OnChartView(void* pUser) {
    Row* row = static_cast<Row*>(pUser);
    row->pSelf->OnView(*row);
}

// Marks the row's value axis as zoomed whatever the gesture changed, so Frame stops fitting it
// until ShowWholeTime or another track clears the mark.
void CTimeViewDlg::OnView(Row& row) {
    // The time is shared: every chart takes the range the gesture gave this one.
    row.bValuesZoomed = true;
    SetTimeRange(row.pBottom->GetMin(), row.pBottom->GetMax());
}

void CTimeViewDlg::SetTimeRange(double dMin, double dMax) {
    // Written as a negation so that NaN is refused too, along with equal and reversed limits.
    if (!(dMax > dMin)) {
        return;
    }
    m_bTimeZoomed = true;
    for (Row& row : m_rows) {
        // The chart the gesture came from already has this range and is skipped, which spares it a
        // second redraw.
        if (row.pBottom->GetMin() != dMin || row.pBottom->GetMax() != dMax) {
            row.pChart->EnableRedraw(false);
            row.pBottom->SetRange(dMin, dMax);
            row.pChart->Redraw();
            row.pChart->EnableRedraw(true);
        }
    }
    AlignPlots();
    UpdateCursors();
}

// The zoom flags must be cleared before Frame, which reads them to decide what to fit again.
void CTimeViewDlg::ShowWholeTime() {
    m_bTimeZoomed = false;
    for (Row& row : m_rows) {
        row.bValuesZoomed = false;
        row.pBottom->ClearZooms();
        row.pLeft->ClearZooms();
    }
    Frame();
    UpdateCursors();
}

// Any number is reduced to A or B by its lowest bit. A position past the last row takes the cursor
// away instead of moving it to the end. The cursor becomes the active one even when it is removed;
// MoveActive then does nothing until it is placed again.
void CTimeViewDlg::SetCursor(int nCursor, std::optional<std::size_t> position) {
    const int k = nCursor & 1;
    if (position && *position >= m_times.GetRowCount()) {
        position.reset();
    }
    m_cursor[std::size_t(k)] = position;
    m_nActive = k;
    UpdateCursors();
    // Called after UpdateCursors, so a listener that asks for ReadoutText() gets the new text. It
    // is called even if the position is the same as before.
    if (m_onCursors) {
        m_onCursors();
    }
}

void CTimeViewDlg::SetHover(std::optional<std::size_t> position) {
    if (position && *position >= m_times.GetRowCount()) {
        position.reset();
    }
    // The hover follows the mouse, so an unchanged point returns early and the readout is not
    // built again for nothing.
    if (position == m_hover) {
        return;
    }
    m_hover = position;
    UpdateCursors();
}

// Rebuilds the lines on all charts and the whole readout from the current state. It relies on
// m_cursor and m_hover being rows of m_times, which SetCursor, SetHover and the reset in Refresh
// see to.
void CTimeViewDlg::UpdateCursors() {
    std::vector<CCursorOverlay::Line> lines;
    for (int k = 0; k < 2; ++k) {
        if (m_cursor[std::size_t(k)]) {
            lines.push_back(
                {m_times[*m_cursor[std::size_t(k)]].dTime, CCursorMarks::CursorColor(k), 2, false});
        }
    }
    if (m_hover) {
        lines.push_back({m_times[*m_hover].dTime, QColor(80, 80, 80), 1, true});
    }
    for (std::size_t at : m_view.triggers) {
        // Trigger positions come from the main window and have not been checked against m_times,
        // unlike the cursors, so those beyond its rows are left out.
        if (at < m_times.GetRowCount()) {
            lines.push_back({m_times[at].dTime, CCursorMarks::TriggerColor(), 1, false});
        }
    }
    for (Row& row : m_rows) {
        row.pOverlay->SetLines(lines);
    }

    // The readout: a row per cursor, B - A, and the path between them.
    const bool radial = m_times.HasRadial();
    const QString timeTitle =
        LoadResString(m_times.InSeconds() ? IDS_TIMEVIEW_TIME : IDS_TIMEVIEW_TIME_SAMPLES);
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'><tr><th></th>");
    QStringList heads = {timeTitle,           LoadResString(IDS_TIMEVIEW_INDEX),
                         QStringLiteral("X"), QStringLiteral("Y"),
                         QStringLiteral("Z"), LoadResString(IDS_TIMEVIEW_SPEED_SHORT)};
    if (radial) {
        heads << LoadResString(IDS_TIMEVIEW_RADIAL_SHORT);
    }
    for (const QString& h : heads) {
        html += QStringLiteral("<th align='right'>&nbsp;%1</th>").arg(h.toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
    m_strReadout = QStringLiteral("\t") + heads.join(QLatin1Char('\t'));
    // Adds one row to the table and to the plain text together, so the two cannot drift apart.
    // Only the table's copy is HTML-escaped. With no values, as for a cursor not placed, just the
    // name is written.
    auto cells = [&](const QString& name, const QColor& color, const QStringList& values) {
        m_strReadout += QLatin1Char('\n') + name;
        for (const QString& v : values) {
            m_strReadout += QLatin1Char('\t') + v;
        }
        html += QStringLiteral("<tr><td><b><font color='%1'>%2</font></b></td>")
                    .arg(color.name(), name.toHtmlEscaped());
        for (const QString& v : values) {
            html += QStringLiteral("<td align='right'>&nbsp;%1</td>").arg(v.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    };
    for (int k = 0; k < 2; ++k) {
        QStringList values;
        if (m_cursor[std::size_t(k)]) {
            const tagCursorValues v = CursorValues(m_track, m_times, *m_cursor[std::size_t(k)]);
            values << FormatCurveValue(-1, v.dTime) << QString::number(v.dwIndex)
                   << FormatCurveValue(CURVE_X, v.dValues[0])
                   << FormatCurveValue(CURVE_Y, v.dValues[1])
                   << FormatCurveValue(CURVE_Z, v.dValues[2])
                   << FormatCurveValue(CURVE_SPEED, v.dSpeed);
            if (radial) {
                values << FormatCurveValue(CURVE_RADIAL, v.dRadial);
            }
        }
        cells(k == 0 ? QStringLiteral("A") : QStringLiteral("B"), CCursorMarks::CursorColor(k),
              values);
    }
    QString path;
    if (m_cursor[0] && m_cursor[1]) {
        const tagCursorSpan s =
            CursorSpan(m_track, m_times, *m_cursor[0], *m_cursor[1], m_view.nPlane);
        const std::size_t b = *m_cursor[1];
        const std::size_t a = *m_cursor[0];
        QStringList values;
        // Differences are B minus A and keep their sign. The indexes are widened to signed 64 bits
        // before subtracting, so B at 100 and A at 250 give -150 and not a huge unsigned number.
        values << FormatCurveValue(-1, s.dTime)
               << QString::number(qint64(m_track[b].dwIndex) - qint64(m_track[a].dwIndex))
               << FormatCurveValue(CURVE_X, s.dValues[0]) << FormatCurveValue(CURVE_Y, s.dValues[1])
               << FormatCurveValue(CURVE_Z, s.dValues[2])
               << FormatCurveValue(CURVE_SPEED, s.dSpeed);
        if (radial) {
            values << FormatCurveValue(CURVE_RADIAL, s.dRadial);
        }
        cells(QStringLiteral("B\u2212A"), palette().color(QPalette::WindowText), values);
        path = ResFormat(IDS_TIMEVIEW_PATH, QString::number(s.dPathLength, 'f', 3),
                         FormatCurveValue(CURVE_SPEED, s.dMeanSpeed));
    }
    html += QStringLiteral("</table>");
    if (!path.isEmpty()) {
        // Rich text folds runs of spaces into one, so double spaces become non-breaking ones.
        // Escaping has to come first, or it would turn the ampersands of the inserted entities
        // into visible text.
        html += QStringLiteral("<p>%1</p>")
                    .arg(path.toHtmlEscaped().replace(QStringLiteral("  "),
                                                      QStringLiteral("&nbsp;&nbsp;")));
        m_strReadout += QLatin1Char('\n') + path;
    }
    m_pReadout->setText(html);
}

// A negative curve number stands for time: four decimals in seconds, none when time is counted in
// samples. X, Y and Z follow their channel's data type, while speed and radial deviation get three
// decimals.
QString CTimeViewDlg::FormatCurveValue(int nCurve, double dValue) const {
    if (nCurve < 0) {
        return QString::number(dValue, 'f', m_times.InSeconds() ? 4 : 0);
    }
    if (nCurve <= CURVE_Z) {
        return FormatValue(dValue, m_view.eTypes[nCurve]);
    }
    return QString::number(dValue, 'f', 3);
}

QString CTimeViewDlg::StatusText() const {
    return m_strStatus;
}

// An empty text brings back the general hint, so the status line is reset by passing an empty
// string.
void CTimeViewDlg::ShowStatus(const QString& text) {
    m_strStatus = text.isEmpty() ? LoadResString(IDS_TIMEVIEW_HINT) : text;
    m_pStatus->setText(m_strStatus);
}

std::optional<std::size_t> CTimeViewDlg::PositionAtPixel(const CChartCtrl& chart, int x) const {
    if (m_times.GetRowCount() == 0) {
        return std::nullopt;
    }
    return m_times.PositionAt(chart.GetBottomAxis()->PixelToValue(x));
}

// Returns the cursor within kGrabPixels of x, or -1. Starting at 5 with a strict comparison
// accepts distances of 0 to 4. With A at 100 and B at 103, a press at 102 takes B; on a tie, or
// with both on one pixel, A wins as it is tried first.
int CTimeViewDlg::CursorNear(const CChartCtrl& chart, int x) const {
    int nearest = -1;
    int best = kGrabPixels + 1;
    for (int k = 0; k < 2; ++k) {
        if (m_cursor[std::size_t(k)]) {
            const int at =
                chart.GetBottomAxis()->ValueToPixel(m_times[*m_cursor[std::size_t(k)]].dTime);
            if (std::abs(at - x) < best) {
                best = std::abs(at - x);
                nearest = k;
            }
        }
    }
    return nearest;
}

void CTimeViewDlg::PlaceAt(const CChartCtrl& chart, int x) {
    const std::optional<std::size_t> position = PositionAtPixel(chart, x);
    if (!position) {
        return;
    }
    // A first, then B; with both placed the nearer one moves.
    int k = CURSOR_A;
    if (m_cursor[0] && !m_cursor[1]) {
        k = CURSOR_B;
    } else if (m_cursor[0] && m_cursor[1]) {
        const double t = m_times[*position].dTime;
        // Distance is measured in time from the point found, not from the pixel clicked. With A at
        // 2 s and B at 8 s, a point at 5.5 s moves B, and one at exactly 5 s moves A because the
        // comparison is strict.
        k = std::fabs(m_times[*m_cursor[1]].dTime - t) < std::fabs(m_times[*m_cursor[0]].dTime - t)
                ? CURSOR_B
                : CURSOR_A;
    }
    SetCursor(k, position);
}

void CTimeViewDlg::MoveActive(int nSamples) {
    const std::optional<std::size_t> at = m_cursor[std::size_t(m_nActive)];
    if (!at || m_times.GetRowCount() == 0) {
        return;
    }
    // The sum is done in signed numbers: a step left from position 0 gives -1, which is clamped to
    // 0, where an unsigned sum would wrap to a huge position. At the other end it stops at the
    // last row.
    const std::ptrdiff_t last = std::ptrdiff_t(m_times.GetRowCount()) - 1;
    SetCursor(m_nActive,
              std::size_t(std::clamp(std::ptrdiff_t(*at) + nSamples, std::ptrdiff_t(0), last)));
}

// Sees the charts' events before the charts do. Returning true keeps an event from the chart;
// breaking out of the switch lets it through. A drag lives in m_nDragging from press to release,
// and m_ptPress lets the release tell a click from a zoom box.
bool CTimeViewDlg::eventFilter(QObject* watched, QEvent* event) {
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const Row& r) { return r.pChart == watched; });
    if (row == m_rows.end()) {
        return QDialog::eventFilter(watched, event);
    }
    const CChartCtrl& chart = *row->pChart;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) {
            break;
        }
        m_ptPress = e->position().toPoint();
        const int near = CursorNear(chart, m_ptPress.x());
        if (near >= 0) {
            // A press on a cursor drags it; the chart does not start a zoom box.
            m_nDragging = near;
            // Set here as well as in SetCursor, so that pressing a cursor without moving it
            // already makes it the one the arrow keys move.
            m_nActive = near;
            row->pChart->setFocus();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_nDragging >= 0) {
            const auto position =
                PositionAtPixel(chart, static_cast<QMouseEvent*>(event)->position().toPoint().x());
            // Many mouse moves fall on the same point; only a change of point rebuilds the readout
            // and calls the listener. The move is kept from the chart either way.
            if (position && position != m_cursor[std::size_t(m_nDragging)]) {
                SetCursor(m_nDragging, position);
            }
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) {
            break;
        }
        // The chart never saw this drag's press, so it does not get the release either. Returning
        // here also keeps a press and release on a cursor without movement from counting as a
        // click and shifting it.
        if (m_nDragging >= 0) {
            m_nDragging = -1;
            return true;
        }
        // Only a release on the very pixel of the press is a click; anything longer is left to the
        // chart's zoom box. Clicks on the axes, outside the plotting area, place nothing.
        if (e->position().toPoint() == m_ptPress &&
            row->pChart->GetPlottingRect().contains(m_ptPress)) {
            PlaceAt(chart, m_ptPress.x()); // a click; the chart erases its empty box
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
            MoveActive(e->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Needs both cursors and a span that AnalysisSpan accepts; otherwise the status line says why and
// the listener is not called.
void CTimeViewDlg::AnalyseBetweenCursors() {
    if (!m_cursor[0] || !m_cursor[1]) {
        ShowStatus(LoadResString(IDS_TIMEVIEW_NEED_CURSORS));
        return;
    }
    const std::optional<tagAnalysisSpan> span =
        AnalysisSpan(m_track, m_times, *m_cursor[0], *m_cursor[1]);
    if (!span) {
        ShowStatus(LoadResString(IDS_TIMEVIEW_TWO_RUNS));
        return;
    }
    if (m_onAnalyse) {
        m_onAnalyse(*span);
    }
    // Shown after the listener has run, so this message is the one left standing. ResFormat passes
    // its arguments on to a printf-style call, so the casts fix the types that the format text has
    // to match.
    ShowStatus(
        ResFormat(IDS_TIMEVIEW_SENT, unsigned(span->dwFrom), unsigned(span->dwTo), span->nRun));
}
