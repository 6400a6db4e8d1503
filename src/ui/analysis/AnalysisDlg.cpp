// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisDlg.h"
#include "ui/analysis/AnalysisFields.h"

#include "CausePanel.h"
#include "ContourPanel.h"
#include "analysis/ColorScale.h"
#include "display/AxisRangeFraming.h"
#include "display/ChartCustomAxisX.h"
#include "lib/support/ColorRefQt.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "ui/common/ColorBar.h"
#include "ui/common/PictureFile.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/Resource.h"
#include "ui/resources/StringTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace kestrace::analysis;

namespace {

// Shows a track as a path in one plane beside a polar plot of its deviation from a circle, with
// figures, measuring and export. A timer calls OnLook, which asks m_source for the current view
// and looks for changes. Refresh computes on the window's thread; during a run without a
// reference, StartRunRefresh computes on a helper thread and TakeRunRefresh collects the result on
// a later tick. Both ways end in ApplyComputed, which updates the charts and texts. Refresh and
// RebuildPath raise m_nGeneration, which voids a helper result still under way.
constexpr double kPi = 3.14159265358979323846;
constexpr int kAxisTitleIds[3] = {IDS_AXIS_X, IDS_AXIS_Y, IDS_AXIS_Z};
// The polar plot in divisions: the nominal circle at 5, rings every division from 3 to 7
// (deviations of -2 to +2 divisions), framed to 8.5.
constexpr double kPolarBase = 5.0;
constexpr double kPolarFrame = 8.5;
// A click farther than this from the nearest point measures nothing.
constexpr double kMeasureReachPixels = 8.0;
constexpr QRgb kRingGrey = 0xFFC0C0C0;
constexpr QRgb kOutsideGrey = 0xFFD0D0D0; // the path outside the chosen run or index range
// The size list in the window starts with the window's own size, so its entry k stands for
// kPictureSizes[k - 1].
const QSize kPictureSizes[] = {QSize(1280, 800), QSize(1920, 1080), QSize(3840, 2160)};

// The smallest of 1, 2, 5 times a power of ten at or above `value`.
double NiceCeil(double value) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // The result is used as a divisor and so must be positive and finite.
    if (!(value > 0) || !std::isfinite(value)) {
        return 1.0;
    }
    // For 0.03 the logarithm is about -1.52, which rounds down to -2 and gives a power of 0.01.
    // The steps 0.01 and 0.02 are too small, so the result is 0.05. The tiny tolerance below keeps
    // a value that is a step already, but came out a rounding error too large, from jumping to the
    // next one.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= value * (1 - 1e-12)) {
            return m * power;
        }
    }
    return 10.0 * power;
}

// A circle appended to a series that already has points starts a line of its own: the index of its
// first point goes into the breaks, or a chord would join it to what came before. The caller must
// hand the breaks to the series. The 361 points include both 0 and 360 degrees, which closes the
// circle.
void AddCircle(CChartLineSerie* serie, std::vector<std::size_t>& breaks, double ch, double cv,
               double r) {
    if (serie->GetPointsCount() > 0) {
        breaks.push_back(serie->GetPointsCount());
    }
    for (int i = 0; i <= 360; ++i) {
        const double a = 2.0 * kPi * i / 360.0;
        serie->AppendPoint(ch + r * std::cos(a), cv + r * std::sin(a));
    }
}

CChartLineSerie* AddOverlay(CChartCtrl& chart, QRgb color, int width) {
    CChartLineSerie* serie = chart.AddLineSeries();
    serie->SetLineColor(QColorToColorRef(QColor::fromRgb(color)));
    serie->SetLineWidth(width);
    serie->ShowHeadMarker(false);
    return serie;
}

// The labels that take this text render it as rich text, so labels and values are escaped; a "<"
// in one would otherwise be read as markup.
QString ReportHtml(const std::vector<tagReportLine>& lines) {
    QString html = QStringLiteral("<table cellspacing=\"2\">");
    for (const tagReportLine& line : lines) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">&nbsp;%2</td></tr>")
                    .arg(line.strLabel.toHtmlEscaped(), line.strValue.toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

// Parses a field: empty gives `empty`, otherwise a number in [lo, hi].
} // namespace

CAnalysisDlg::CAnalysisDlg(ViewSource source, QWidget* parent)
    : QDialog(parent), m_source(std::move(source)) {
    // A window of its own, not a dialog: the window manager keeps it above no other window
    // and minimises it alone; Qt still takes it for its parent's, so that the main window's
    // modal loop passes its input.
    setWindowFlags(Qt::Window);
    setModal(false);
    setSizeGripEnabled(true);
    BuildControls();
    resize(1200, 760);
    // Ten times a second OnLook asks the source for changes; while the window is hidden it returns
    // at once.
    m_lookTimer.setInterval(100);
    connect(&m_lookTimer, &QTimer::timeout, this, [this] { OnLook(); });
    m_lookTimer.start();
}

// If a helper is still computing, destroying its future waits for it to finish, as a future from
// std::async does. The helper works on copies and doesn't reach into this object.
CAnalysisDlg::~CAnalysisDlg() = default;

int CAnalysisDlg::FieldWidth() const {
    // An index of a long track or a coordinate with its decimal, and no more: the rows of
    // fields fit beside the main window's controls on a small screen.
    return fontMetrics().horizontalAdvance(QStringLiteral("-0000000.0")) + kFieldMargin;
}

void CAnalysisDlg::BuildControls() {
    // The path.
    m_pPathBottom = new CChartCustomAxisX;
    m_pPathLeft = new CChartCustomAxisX;
    m_pathChart.AttachAxis(m_pPathBottom, CChartCtrl::BottomAxis);
    m_pathChart.AttachAxis(m_pPathLeft, CChartCtrl::LeftAxis);
    m_pathChart.m_bDivisionGrid = true;
    m_pathChart.m_crZoomBox = MakeColorRef(0, 0, 255);
    // The static OnChartBox gets this pointer back and casts it to the dialog, so it must be
    // exactly this type.
    m_pathChart.SetUserData(this);
    m_pPath = m_pathChart.AddLineSeries();
    m_pPath->SetLineWidth(2);
    m_pPart = AddOverlay(m_pathChart, 0xFF000000, 2);
    m_pCircle = AddOverlay(m_pathChart, 0xFF606060, 1);
    m_pBox = AddOverlay(m_pathChart, 0xFF0000C0, 1);
    m_pMeasure = AddOverlay(m_pathChart, 0xFF000000, 1);
    m_pMeasure->ShowHeadMarker(false);
    // The labels go by point order: RebuildOverlays appends the first measured point before the
    // second.
    m_pMeasure->SetPointLabels({QStringLiteral("A"), QStringLiteral("B")});
    m_pReference = AddOverlay(m_pathChart, 0xFF000000, 1);
    m_cursorMarks.Attach(m_pathChart);
    m_pathChart.setMinimumSize(400, 300);
    m_pathChart.installEventFilter(this);

    // The polar plot: no values on its axes, only rings.
    m_pPolarBottom = new CChartCustomAxisX;
    m_pPolarLeft = new CChartCustomAxisX;
    for (CChartCustomAxisX* axis : {m_pPolarBottom, m_pPolarLeft}) {
        axis->SetTickLabelsVisible(false);
    }
    m_polarChart.AttachAxis(m_pPolarBottom, CChartCtrl::BottomAxis);
    m_polarChart.AttachAxis(m_pPolarLeft, CChartCtrl::LeftAxis);
    m_pRings = AddOverlay(m_polarChart, kRingGrey, 1);
    m_pNominalRing = AddOverlay(m_polarChart, 0xFF000000, 1);
    m_pModel = AddOverlay(m_polarChart, 0xFF808080, 1);
    m_pDeviation = AddOverlay(m_polarChart, 0xFFE00000, 2);
    m_pDeviationCw = AddOverlay(m_polarChart, 0xFF0050E0, 2);
    // The rings and the cross stay as they are: only the deviation and the scale change.
    std::vector<std::size_t> breaks;
    // Radius 5 is left out because the nominal ring is a series of its own in black.
    for (double r : {3.0, 4.0, 6.0, 7.0}) {
        AddCircle(m_pRings, breaks, 0, 0, r);
    }
    // Each stroke of the cross needs its own break, or a line would run from the last ring to the
    // cross and from one stroke to the other.
    breaks.push_back(m_pRings->GetPointsCount());
    m_pRings->AppendPoint(-7.5, 0);
    m_pRings->AppendPoint(7.5, 0);
    breaks.push_back(m_pRings->GetPointsCount());
    m_pRings->AppendPoint(0, -7.5);
    m_pRings->AppendPoint(0, 7.5);
    m_pRings->SetBreaks(breaks);
    AddCircle(m_pNominalRing, breaks, 0, 0, kPolarBase);
    m_polarChart.setMinimumSize(200, 200);
    m_polarChart.installEventFilter(this);

    m_pColorBar = new CColorBar(&AnalysisFigure, this);
    m_pColorBar->setFixedHeight(m_pColorBar->sizeHint().height());
    m_pResults = new QLabel(this);
    m_pResults->setTextFormat(Qt::RichText);
    m_pResults->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pResults->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pMeasureText = new QLabel(this);
    m_pMeasureText->setTextFormat(Qt::RichText);
    m_pMeasureText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pMeasureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        // Room for a whole measurement and the longest report (both directions, the ISO
        // figures) from the start: the plots keep their size as the results come and go.
        m_pMeasureText->setText(ReportHtml(
            MeasurementReport(tagTrackItem{}, tagTrackItem{}, Measurement{}, PLANE_XY, true)));
        m_pMeasureText->setMinimumHeight(m_pMeasureText->sizeHint().height());
        CircleResult circle;
        circle.bValid = true;
        CircleIsoResult iso;
        iso.bValid = true;
        iso.ccw.bPresent = iso.cw.bPresent = iso.bBidirectional = true;
        m_pResults->setText(ReportHtml(CircleReport(circle, iso, GapSummary{})));
        // Kept in a member because UpdateTexts drops this minimum while a reference is loaded and
        // sets it again afterwards.
        m_nCircleResultsHeight = m_pResults->sizeHint().height();
        m_pResults->setMinimumHeight(m_nCircleResultsHeight);
        // The sample figures served for measuring; just the minimum heights remain.
        m_pResults->clear();
        m_pMeasureText->clear();
    }
    m_pStatus = new QLabel(this);
    m_pStatus->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addWidget(&m_pathChart, 1);
    left->addWidget(m_pColorBar);
    left->addWidget(m_pMeasureText); // the right side is the taller: the results' room
    m_pCauses = new CCausePanel(this);
    auto* polarPage = new QWidget(this);
    auto* polarRow = new QHBoxLayout(polarPage);
    polarRow->setContentsMargins(0, 0, 0, 0);
    polarRow->addWidget(&m_polarChart, 1);
    polarRow->addWidget(m_pCauses, 0, Qt::AlignTop);
    m_pContourPanel = new CContourPanel(this);
    m_pRightTop = new QStackedWidget(this);
    m_pRightTop->addWidget(polarPage);
    m_pRightTop->addWidget(m_pContourPanel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pRightTop, 1);
    right->addWidget(m_pResults);
    auto* views = new QHBoxLayout;
    views->addLayout(left, 1);
    views->addLayout(right, 1);

    // Each button's id is its place in the list of texts, and the callers cast that id to
    // EnumColoring or EnumMouse. The texts must therefore stay in the order of those enums.
    auto radioRow = [this]<std::size_t N>(QHBoxLayout* row, int labelId, const int(&ids)[N],
                                          QRadioButton*(&buttons)[N], auto onPick) {
        row->addWidget(new QLabel(LoadResString(labelId), this));
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < int(N); ++i) {
            buttons[i] = new QRadioButton(LoadResString(ids[i]), this);
            group->addButton(buttons[i], i);
            row->addWidget(buttons[i]);
        }
        buttons[0]->setChecked(true);
        // idClicked comes from the user's clicks, not from setChecked, so SetColoring and
        // SetMouseMode can check a button without calling themselves again.
        connect(group, &QButtonGroup::idClicked, this, onPick);
    };
    auto* modes = new QHBoxLayout;
    radioRow(modes, IDS_ANALYSIS_COLOR,
             {IDS_ANALYSIS_COLOR_SPEED, IDS_ANALYSIS_COLOR_AGE, IDS_ANALYSIS_COLOR_TRACK,
              IDS_ANALYSIS_COLOR_CONTOUR},
             m_pColorButtons, [this](int id) { SetColoring(EnumColoring(id)); });
    m_pColorButtons[COLOR_CONTOUR]->setEnabled(false); // until a reference is loaded
    modes->addSpacing(12);
    radioRow(modes, IDS_ANALYSIS_MOUSE,
             {IDS_ANALYSIS_MOUSE_ZOOM, IDS_ANALYSIS_MOUSE_SELECT, IDS_ANALYSIS_MOUSE_MEASURE},
             m_pMouseButtons, [this](int id) { SetMouseMode(EnumMouse(id)); });
    modes->addStretch(1);

    auto field = [this](QHBoxLayout* row, int labelId) {
        row->addWidget(new QLabel(LoadResString(labelId), this));
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(FieldWidth());
        row->addWidget(edit);
        return edit;
    };
    auto* part = new QHBoxLayout;
    part->addWidget(new QLabel(LoadResString(IDS_ANALYSIS_RUN), this));
    m_pRun = new QComboBox(this);
    m_pRun->addItem(LoadResString(IDS_ANALYSIS_RUN_ALL));
    m_pRun->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    part->addWidget(m_pRun);
    // Entry 0 is the whole track and entry k is run k. With three runs the list has four entries,
    // and picking the last passes -1 instead of 3. The test for i > 0 keeps a list that holds just
    // the first entry from being taken for the newest run.
    connect(m_pRun, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // The last item follows new runs as they come.
        SetRun(i > 0 && i == m_pRun->count() - 1 ? -1 : i);
    });
    part->addSpacing(12);
    m_pFrom = field(part, IDS_ANALYSIS_FROM);
    m_pTo = field(part, IDS_ANALYSIS_TO);
    auto* whole = new QPushButton(LoadResString(IDS_ANALYSIS_WHOLE), this);
    part->addWidget(whole);
    part->addSpacing(12);
    m_pNominal = field(part, IDS_ANALYSIS_NOMINAL);
    m_pScale = field(part, IDS_ANALYSIS_SCALE);
    part->addSpacing(12);
    m_pPeriod = field(part, IDS_ANALYSIS_PERIOD);
    m_pPeriod->setPlaceholderText(LoadResString(IDS_ANALYSIS_PERIOD_UNKNOWN));
    m_pPeriod->setFixedWidth(
        std::max(FieldWidth(),
                 fontMetrics().horizontalAdvance(m_pPeriod->placeholderText()) + kFieldMargin));
    part->addStretch(1);
    // editingFinished comes on Enter and also when the field loses focus, so the setters are
    // called with unchanged text as well and must cope with that.
    for (QLineEdit* edit : {m_pFrom, m_pTo}) {
        connect(edit, &QLineEdit::editingFinished, this,
                [this] { SetIndexRange(m_pFrom->text(), m_pTo->text()); });
    }
    connect(m_pNominal, &QLineEdit::editingFinished, this,
            [this] { SetNominal(m_pNominal->text()); });
    connect(m_pScale, &QLineEdit::editingFinished, this, [this] { SetScale(m_pScale->text()); });
    connect(m_pPeriod, &QLineEdit::editingFinished, this, [this] { SetPeriod(m_pPeriod->text()); });
    connect(whole, &QPushButton::clicked, this, [this] { SelectWholeTrack(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStatus, 1);
    buttons->addWidget(new QLabel(LoadResString(IDS_ANALYSIS_SIZE), this));
    m_pPictureSize = new QComboBox(this);
    m_pPictureSize->addItem(LoadResString(IDS_ANALYSIS_SIZE_WINDOW));
    for (const QSize& size : kPictureSizes) {
        m_pPictureSize->addItem(
            QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height()));
    }
    buttons->addWidget(m_pPictureSize);
    auto* save = new QPushButton(LoadResString(IDS_ANALYSIS_SAVE), this);
    auto* report = new QPushButton(LoadResString(IDS_ANALYSIS_SAVE_REPORT), this);
    // In a QDialog, Enter in a field would press an auto-default button. With that turned off for
    // the buttons of this window made here, Enter just finishes the field.
    report->setAutoDefault(false);
    connect(report, &QPushButton::clicked, this, [this] { OnSaveReport(); });
    auto* close = new QPushButton(LoadResString(IDS_ANALYSIS_CLOSE), this);
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    whole->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(report);
    buttons->addWidget(close);
    connect(save, &QPushButton::clicked, this, [this] { OnSavePicture(); });
    // Closing this way hides the window and keeps its choices; showing it again brings it up to
    // date through showEvent.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    auto* reference = new QHBoxLayout;
    BuildReferenceRow(reference);

    auto* all = new QVBoxLayout(this);
    all->addLayout(views, 1);
    all->addLayout(modes);
    all->addLayout(part);
    all->addLayout(reference);
    all->addLayout(buttons);
}

QString CAnalysisDlg::StatusText() const {
    return m_strStatus;
}

void CAnalysisDlg::ShowStatus(const QString& text) {
    m_strStatus = text;
    m_pStatus->setText(text);
}

// OnLook does nothing while the window is hidden, so what it shows may be old by now. Marking it
// dirty forces a refresh at once instead of waiting for the next tick.
void CAnalysisDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_bDirty = true;
    OnLook();
}

// The event is passed on afterwards, so the chart still handles its own resize with the new ranges
// in place.
bool CAnalysisDlg::eventFilter(QObject* watched, QEvent* event) {
    // Before the chart lays itself out and draws at its new size.
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (watched == &m_pathChart) {
            FramePath(size);
        } else if (watched == &m_polarChart) {
            FramePolar(size);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A finished helper result is applied first, so the comparison below is made against what the
// window shows now and not against an older state.
void CAnalysisDlg::OnLook() {
    if (!isVisible() || !m_source) {
        return;
    }
    TakeRunRefresh();
    const tagAnalysisView view = m_source();
    const std::size_t size = view.pTrack ? view.pTrack->GetSize() : 0;
    const std::uint32_t last = size > 0 ? (*view.pTrack)[size - 1].dwIndex : 0;
    // The last point's index is compared as well as the size: if as many points leave the track as
    // join it, the size alone would show no change.
    const bool changed = m_bDirty || view.pTrack != m_view.pTrack ||
                         view.nRevision != m_view.nRevision || size != m_nSeenSize ||
                         last != m_dwSeenLast || view.nPlane != m_view.nPlane ||
                         view.periods.Marks() != m_view.periods.Marks() ||
                         view.crTrack != m_view.crTrack || view.bRunning != m_view.bRunning;
    if (!changed) {
        return;
    }
    // While a run adds points, a few refreshes a second, fewer if one takes long. A run that
    // starts is shown at once: the last refresh's cost (the finished test's figures) says
    // nothing of a running one's.
    const bool following = view.bRunning && view.bRunning == m_view.bRunning;
    if (following && m_sinceRefresh.isValid() && m_sinceRefresh.elapsed() < m_nMinIntervalMs) {
        return;
    }
    // While a helper is at work this tick ends here, so at most one runs at a time. If none can be
    // started, as with a reference loaded, the refresh is done on this thread.
    if (following && (m_pending.result.valid() || StartRunRefresh())) {
        return;
    }
    Refresh();
}

// Starts one refresh on a helper thread and returns true if it did. State that belongs to the
// window is reset and copied here, on its own thread; drawing waits for TakeRunRefresh.
bool CAnalysisDlg::StartRunRefresh() {
    if (m_pending.result.valid() || !m_source) {
        return false;
    }
    const tagAnalysisView view = m_source();
    // A reference's contour error is computed on this thread.
    if (!view.pTrack || !view.bRunning || m_reference) {
        return false;
    }
    // The window reads this view from now on; the drawing follows when the helper is done.
    m_pending.previous = m_view;
    m_view = view;
    // This must come before the copies below: it may clear the box, the index range and the run
    // choice, and the helper would otherwise compute a part of the old track.
    ResetForView(m_view, m_pending.previous, view.pTrack->GetSize());
    PathSelection selection = m_selection;
    selection.nPlane = view.nPlane;
    PathColoring coloring = Coloring(view.pTrack->GetSize());
    const int nRunChoice = m_nRunChoice;
    const double dNominal = m_dNominal;
    const double dEntered = m_dPeriodEntered;
    // Remembered to tell later whether the inputs are still the ones asked for.
    m_pending.nGeneration = m_nGeneration;
    // The helper gets its own copies of the choices and a shared copy of the track, and touches no
    // member, so the window may go on changing them meanwhile. The lambda is mutable because it
    // completes the selection and the colouring it was given.
    m_pending.result = std::async(std::launch::async, [track = view.pTrack->SharedCopy(),
                                                       periods = view.periods, selection, coloring,
                                                       nRunChoice, dNominal, dEntered]() mutable {
        QElapsedTimer took;
        took.start();
        tagComputed c;
        c.runs = FindRuns(track);
        c.selection = selection;
        c.nRunShown = SelectRun(c.runs, nRunChoice, c.selection);
        // The run shown is timed by its own period.
        c.period = SelectionPeriod(periods, c.selection, track.GetSize());
        // A recorded period wins over the typed one, and milliseconds become seconds: 20 ms gives
        // 0.02. The colouring was built before the run was chosen, so its period is replaced here.
        const double dPeriod = c.period.dPeriodMs > 0 ? c.period.dPeriodMs / 1000.0 : dEntered;
        coloring.dPeriodSeconds = dPeriod;
        // The ISO figures are for a finished test and take several passes: once the run
        // stops.
        c.figures = ComputeFigures(track, c.selection, dNominal, false, dPeriod);
        c.path = DrawPath(track, c.selection, kDrawBudget, coloring);
        c.coloring = coloring;
        c.nSize = track.GetSize();
        c.dwLast = c.nSize > 0 ? track[c.nSize - 1].dwIndex : 0;
        c.nComputeMs = took.elapsed();
        return c;
    });
    return true;
}

// By default this just asks whether the result is there; with bWait it blocks until it is. It
// returns true when a result was applied.
bool CAnalysisDlg::TakeRunRefresh(bool bWait) {
    if (!m_pending.result.valid() || (!bWait && m_pending.result.wait_for(std::chrono::seconds(
                                                    0)) != std::future_status::ready)) {
        return false;
    }
    // Taking the result empties the future even if it is then thrown away, which lets
    // StartRunRefresh start the next helper.
    tagComputed computed = m_pending.result.get();
    if (m_pending.nGeneration != m_nGeneration) {
        return false; // refreshed or changed while it was computed
    }
    QElapsedTimer took;
    took.start();
    // The pause until the next refresh follows from both costs. With 300 ms in the helper and 40
    // ms spent applying the result it is the larger of 600 and 120, so 600 ms, unless
    // kRunRefreshMs is longer.
    const qint64 compute = computed.nComputeMs;
    ApplyComputed(m_pending.previous, std::move(computed));
    // The helper's share of a core stays at about half, the window's well below.
    m_nMinIntervalMs = std::max<int>(kRunRefreshMs, int(std::max(2 * compute, 3 * took.elapsed())));
    return true;
}

// Computes and shows everything on the window's thread. The order matters: the selection must be
// settled before the contour error, the period before the figures and the colouring that use it,
// and the contour error before Coloring, which checks that it fits the track.
void CAnalysisDlg::Refresh() {
    QElapsedTimer took;
    took.start();
    // Voids a helper result that was started before this refresh; applied later, it would put
    // older figures over these.
    ++m_nGeneration;
    const tagAnalysisView previous = m_view;
    m_view = m_source ? m_source() : tagAnalysisView{};
    // Stands in when there is no track, so the same steps run and leave the plots empty.
    static const CTrackStore kEmpty;
    const CTrackStore& track = m_view.pTrack ? *m_view.pTrack : kEmpty;
    ResetForView(m_view, previous, track.GetSize());
    tagComputed c;
    c.runs = FindRuns(track);
    c.selection = m_selection;
    c.selection.nPlane = m_view.nPlane;
    c.nRunShown = SelectRun(c.runs, m_nRunChoice, c.selection);
    m_selection = c.selection; // the contour error's part
    c.period = SelectionPeriod(m_view.periods, c.selection, track.GetSize());
    TakePeriod(c.period, track.GetSize());
    ComputeContour(track);
    // The ISO figures are asked for once the run has stopped; the helper leaves them out for the
    // same reason.
    c.figures = ComputeFigures(track, m_selection, m_dNominal, !m_view.bRunning, PeriodSeconds());
    c.coloring = Coloring(track.GetSize());
    c.path = DrawPath(track, m_selection, kDrawBudget, c.coloring);
    c.nSize = track.GetSize();
    c.dwLast = c.nSize > 0 ? track[c.nSize - 1].dwIndex : 0;
    ApplyComputed(previous, std::move(c));
    // A refresh of 200 ms holds back the next one during a run for at least 600 ms, which leaves
    // the window's thread time for input and drawing.
    m_nMinIntervalMs = std::max<int>(kRunRefreshMs, int(3 * took.elapsed()));
}

// Drops what belonged to the plane, track or period shown before. Both refresh ways call it before
// they use m_selection.
void CAnalysisDlg::ResetForView(const tagAnalysisView& view, const tagAnalysisView& previous,
                                std::size_t nTrackSize) {
    if (view.nPlane != previous.nPlane) {
        // A box and two points of another plane mean nothing in this one.
        m_selection.bBox = false;
        m_measureA.reset();
        m_measureB.reset();
        m_measurement.reset();
    }
    // The first refresh counts as a new track too, but it has no old part to drop, hence the extra
    // test on m_nRefreshes below.
    const bool newTrack =
        view.nRevision != previous.nRevision || view.pTrack != previous.pTrack || m_nRefreshes == 0;
    if (newTrack) {
        m_measureA.reset();
        m_measureB.reset();
        m_measurement.reset();
    }
    const QString dropped = newTrack && m_nRefreshes > 0 ? DropPartOfOldTrack() : QString();
    if (newTrack || view.periods.Marks() != previous.periods.Marks()) {
        // A period typed for one track is not another's.
        m_dPeriodEntered = 0.0;
        // Makes the next TakePeriod show the period even if its value is the same as before.
        m_bPeriodToShow = true;
        // What the status line said was of the track or period before ("Report saved"); the
        // period, when one is to be entered, is asked for once the refresh has it.
        m_strPartDropped = dropped;
        // The text is also kept in m_strPartDropped, because TakePeriod may replace the status
        // line later in the same refresh and then puts this text in front of its own.
        ShowStatus(dropped);
    }
    (void)nTrackSize;
}

// Refresh calls this before computing and ApplyComputed calls it again. The second call finds
// nothing changed and returns early, so the status line isn't written twice.
void CAnalysisDlg::TakePeriod(const tagStretchPeriod& period, std::size_t nTrackSize) {
    const bool changed = period.dPeriodMs != m_period.dPeriodMs || period.bMixed != m_period.bMixed;
    m_period = period;
    if (!changed && !m_bPeriodToShow) {
        return;
    }
    m_bPeriodToShow = false;
    ShowPeriod();
    QStringList status;
    if (!m_strPartDropped.isEmpty()) {
        // Emptied as it is read, so the notice appears once.
        status << std::exchange(m_strPartDropped, QString());
    }
    if (!(period.dPeriodMs > 0) && nTrackSize > 0) {
        // Runs of different periods are not a CSV file's lack.
        status << LoadResString(period.bMixed ? IDS_ANALYSIS_PERIOD_MIXED
                                              : IDS_ANALYSIS_PERIOD_ASK);
    }
    if (!status.isEmpty()) {
        ShowStatus(status.join(QLatin1Char(' ')));
    }
}

QString CAnalysisDlg::DropPartOfOldTrack() {
    // Indexes, runs and a box name points of the track they were chosen on: on another one
    // they would pick a part nobody chose.
    const bool had = m_nRunChoice != -1 || HasIndexRange() || m_selection.bBox;
    // The plane is no part of the choice being dropped, so it survives the reset. A run choice of
    // -1, which follows the newest run, doesn't count as a part the user chose.
    const int plane = m_selection.nPlane;
    m_nRunChoice = -1;
    m_selection = PathSelection{};
    m_selection.nPlane = plane;
    m_pFrom->clear();
    m_pTo->clear();
    return had ? LoadResString(IDS_ANALYSIS_PART_DROPPED) : QString();
}

// Moves a finished computation into the window, on its own thread. The period comes first because
// PeriodSeconds, used by the texts below, depends on it.
void CAnalysisDlg::ApplyComputed(const tagAnalysisView& previous, tagComputed computed) {
    TakePeriod(computed.period, computed.nSize);
    m_runs = std::move(computed.runs);
    ShowRuns(computed.nRunShown);
    m_selection = computed.selection;
    // These describe the points that were computed, not the live track. Points added while the
    // helper worked therefore show up as a change at the next OnLook.
    m_nSeenSize = computed.nSize;
    m_dwSeenLast = computed.dwLast;
    m_circle = computed.figures.circle;
    m_iso = computed.figures.iso;
    m_gaps = computed.figures.gaps;
    m_polar = std::move(computed.figures.polar);
    if (m_dScaleEntered > 0) {
        m_dPerDivision = m_dScaleEntered;
    } else {
        // Deviations within rounding of the radius count as none.
        const double floor = std::max(m_circle.dRadius, 1.0) * 1e-4;
        // Half the largest deviation is rounded up to a round step, so the curve reaches at most
        // about two divisions. With extremes of 0.012 and -0.03 the reach is 0.03, half of it
        // 0.015, and the division 0.02. For a radius of 50 with no deviation the floor of 0.005 is
        // used.
        const double reach = std::max(std::fabs(m_circle.dFMax), std::fabs(m_circle.dFMin));
        m_dPerDivision = NiceCeil(reach > floor * 1e-6 ? reach / 2.0 : floor);
    }

    setWindowTitle(
        LoadResString(IDS_ANALYSIS_TITLE) + QStringLiteral(" - ") +
        QLatin1String(
            kPlaneNames[m_view.nPlane >= 0 && m_view.nPlane < PLANE_COUNT ? m_view.nPlane : 0]));
    // Redrawing is held back until points, overlays and ranges fit together; in between, the chart
    // could show new points in an old frame.
    m_pathChart.EnableRedraw(false);
    if (m_view.nPlane != previous.nPlane) {
        m_pPathBottom->SetRange(0, 0); // framed anew below
        m_pPathLeft->SetRange(0, 0);
    }
    // These numbers index kAxisTitleIds: 0 is X, 1 is Y and 2 is Z. The starting values stand for
    // the XY plane.
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(m_view.nPlane, hc, vc);
    m_pPathBottom->SetTitle(LoadResString(kAxisTitleIds[hc]));
    m_pPathLeft->SetTitle(LoadResString(kAxisTitleIds[vc]));
    // ShowPath stores the extents that FramePath reads, so the framing has to follow it.
    ShowPath(std::move(computed.path), computed.coloring);
    RebuildOverlays();
    FramePath();
    m_pathChart.EnableRedraw(true);

    m_polarChart.EnableRedraw(false);
    RebuildPolar();
    FramePolar();
    m_polarChart.EnableRedraw(true);
    UpdateTexts();

    m_bDirty = false;
    ++m_nRefreshes;
    // The pause between refreshes counts from here, when the result is on show, and not from the
    // start of the computation.
    m_sinceRefresh.start();
}

PathColoring CAnalysisDlg::Coloring(std::size_t nTrackSize) const {
    PathColoring c;
    // The plain track colour and the contour error both give None; the contour error is passed
    // through its own pointer below.
    c.eValue = m_eColoring == COLOR_SPEED ? PathValue::Speed
               : m_eColoring == COLOR_AGE ? PathValue::Age
                                          : PathValue::None;
    c.dPeriodSeconds = PeriodSeconds();
    c.nOutside = kOutsideGrey;
    // The contour error holds one value per point of the track it was computed for. If the sizes
    // differ, the path keeps the plain colour instead of pairing points with values of others.
    if (m_eColoring == COLOR_CONTOUR && m_reference && m_contourError.size() == nTrackSize) {
        c.pContourError = &m_contourError;
        // The scale reaches equally far to both sides of zero: errors from -0.03 to 0.01 give
        // -0.03 to 0.03. The tiny lower limit keeps it from having no width when there is no error
        // at all.
        c.dContourReach =
            std::max({std::fabs(m_contour.whole.dMax), std::fabs(m_contour.whole.dMin), 1e-12});
    }
    return c;
}

// Redraws the path from the view and selection in force and leaves the figures alone, which is
// enough when just the colouring changes.
void CAnalysisDlg::RebuildPath() {
    ++m_nGeneration; // a refresh still computed draws the path as it was asked before
    static const CTrackStore kEmpty;
    const CTrackStore& track = m_view.pTrack ? *m_view.pTrack : kEmpty;
    const PathColoring coloring = Coloring(track.GetSize());
    ShowPath(DrawPath(track, m_selection, kDrawBudget, coloring), coloring);
}

// Takes the drawn points over by moving them. With a range chosen the whole path turns grey and
// the part carries the colours; without one the whole path carries them.
void CAnalysisDlg::ShowPath(DrawnPath path, const PathColoring& coloring) {
    // A run or an index range shows as that part drawn over the whole path in grey.
    const bool ranged = m_selection.HasRange();
    m_pPath->TakePoints(std::move(path.whole));
    m_pPart->TakePoints(std::move(path.part));
    m_pathRange = path.range;
    // Without points the last extents stay, as there is nothing to frame.
    if (path.bAny) {
        m_dPathHMin = path.dHMin;
        m_dPathHMax = path.dHMax;
        m_dPathVMin = path.dVMin;
        m_dPathVMax = path.dVMax;
    }
    m_pPath->SetLineColor(ranged ? QColorToColorRef(QColor::fromRgb(kOutsideGrey))
                                 : m_view.crTrack);
    m_pPart->SetLineColor(m_view.crTrack);
    const bool contour = coloring.pContourError != nullptr;
    if (contour) {
        m_pColorBar->SetScale(-coloring.dContourReach, coloring.dContourReach,
                              LoadResString(IDS_ANALYSIS_CONTOUR_SCALE));
    } else if (coloring.eValue != PathValue::None) {
        // Without a known period, speed and age can be given in samples alone, so the scale's
        // title says which unit applies.
        const bool known = coloring.dPeriodSeconds > 0;
        const int title =
            coloring.eValue == PathValue::Speed
                ? (known ? IDS_ANALYSIS_SPEED_SCALE : IDS_ANALYSIS_SPEED_SCALE_SAMPLES)
                : (known ? IDS_ANALYSIS_AGE_SCALE : IDS_ANALYSIS_AGE_SCALE_SAMPLES);
        m_pColorBar->SetScale(m_pathRange.dMin, m_pathRange.dMax, LoadResString(title));
    }
    m_pColorBar->setVisible(coloring.eValue != PathValue::None || contour);
    (ranged ? m_pPart : m_pPath)->SetPointColors(std::move(path.colors));
    m_pPath->SetBreaks(std::move(path.wholeBreaks));
    m_pPart->SetBreaks(std::move(path.partBreaks));
}

void CAnalysisDlg::RebuildOverlays() {
    m_pCircle->ClearPoints();
    // The series was just cleared, so AddCircle records no break and this list stays empty.
    std::vector<std::size_t> none;
    if (m_circle.bValid && !m_reference) { // a reference takes the circle's place
        AddCircle(m_pCircle, none, m_circle.dCentreH, m_circle.dCentreV, m_circle.dRadius);
    }
    m_pBox->ClearPoints();
    if (m_selection.bBox) {
        const PathSelection& s = m_selection;
        // Four corners and the first one again, which closes the outline.
        m_pBox->AppendPoint(s.dHMin, s.dVMin);
        m_pBox->AppendPoint(s.dHMax, s.dVMin);
        m_pBox->AppendPoint(s.dHMax, s.dVMax);
        m_pBox->AppendPoint(s.dHMin, s.dVMax);
        m_pBox->AppendPoint(s.dHMin, s.dVMin);
    }
    m_pMeasure->ClearPoints();
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(m_view.nPlane, hc, vc);
    // *item is the optional and **item the point in it. CoordinateMember picks the field for each
    // axis, so the stored point can be drawn in the plane shown.
    for (const auto* item : {&m_measureA, &m_measureB}) {
        if (*item) {
            m_pMeasure->AppendPoint((**item).*CoordinateMember(hc), (**item).*CoordinateMember(vc));
        }
    }
    if (m_view.pTrack) {
        // The marks keep their positions but are placed again, since the track or the plane may
        // have changed under them.
        m_cursorMarks.Show(*m_view.pTrack, m_cursorMarks.Shown(), m_view.nPlane);
    }
    DrawReference();
}

void CAnalysisDlg::SetCursorMarks(const CursorPositions& at) {
    static const CTrackStore kEmpty;
    m_cursorMarks.Show(m_view.pTrack ? *m_view.pTrack : kEmpty, at, m_view.nPlane);
}

// Draws one of two pictures: the mean deviation of each direction once the ISO figures are there,
// otherwise the largest and smallest deviation by direction. Both use the same mapping from
// deviation to radius, with m_dPerDivision as the unit, so that must be set first.
void CAnalysisDlg::RebuildPolar() {
    m_pDeviation->ClearPoints();
    m_pDeviationCw->ClearPoints();
    m_pModel->ClearPoints();
    std::vector<std::size_t> gaps;
    // Once the directions are known: each direction's mean deviation by degree in a colour of
    // its own (counter-clockwise red, clockwise blue), the diagnostics model in grey.
    if (m_circle.bValid && m_iso.bValid && !m_iso.arrMeanError[0].empty()) {
        // A closed line per curve, broken where the direction did not pass; a series may take
        // several curves, each starting a line of its own.
        const auto curve = [this](CChartLineSerie* series, std::vector<std::size_t>& breaks,
                                  const std::vector<float>& values) {
            const int n = int(values.size());
            bool open = false;
            // One step past the end, taken modulo n, repeats the first value and closes the curve.
            // A NaN ends the current line and the next number starts a new one, so no stroke
            // bridges a gap.
            for (int i = 0; i <= n; ++i) {
                const float deviation = values[std::size_t(i % n)];
                if (std::isnan(deviation)) {
                    open = false;
                    continue;
                }
                if (!open && series->GetPointsCount() > 0) {
                    breaks.push_back(series->GetPointsCount());
                }
                open = true;
                // With 0.02 per division a deviation of 0.03 lies 1.5 divisions outside the
                // nominal ring, at 6.5. The clamp keeps a large negative one from passing through
                // the centre and coming out on the other side.
                const double rho =
                    std::clamp(kPolarBase + deviation / m_dPerDivision, 0.0, kPolarFrame);
                // Half a step is added because each value stands for a whole sector: with 360
                // values the first is drawn at 0.5 degrees.
                const double a = 2.0 * kPi * (i + 0.5) / n;
                series->AppendPoint(rho * std::cos(a), rho * std::sin(a));
            }
        };
        std::vector<std::size_t> ccwBreaks;
        std::vector<std::size_t> cwBreaks;
        std::vector<std::size_t> modelBreaks;
        curve(m_pDeviation, ccwBreaks, m_iso.arrMeanError[0]);
        curve(m_pDeviationCw, cwBreaks, m_iso.arrMeanError[1]);
        for (const std::vector<float>& model : m_iso.arrModel) {
            if (!model.empty()) {
                if (m_pModel->GetPointsCount() > 0) {
                    modelBreaks.push_back(m_pModel->GetPointsCount());
                }
                curve(m_pModel, modelBreaks, model);
            }
        }
        m_pDeviation->SetBreaks(std::move(ccwBreaks));
        m_pDeviationCw->SetBreaks(std::move(cwBreaks));
        m_pModel->SetBreaks(std::move(modelBreaks));
        m_pPolarBottom->SetTitle(
            ResFormat(IDS_ANALYSIS_PER_DIVISION, QString::number(m_dPerDivision, 'g', 6)));
        return;
    }
    // The largest deviation by direction, then the smallest: two closed lines, broken where
    // the path never went.
    if (m_circle.bValid) {
        const int n = int(m_polar.size());
        // The first pass draws the largest deviations and the second the smallest, both into one
        // series; the break recorded at the start of the second keeps them apart.
        for (int pass = 0; pass < 2; ++pass) {
            bool open = false;
            for (int i = 0; i <= n; ++i) {
                const PolarBin& bin = m_polar[std::size_t(i % n)];
                if (!bin.bSeen) {
                    open = false;
                    continue;
                }
                if (!open && m_pDeviation->GetPointsCount() > 0) {
                    gaps.push_back(m_pDeviation->GetPointsCount());
                }
                open = true;
                const double deviation = pass == 0 ? bin.fMax : bin.fMin;
                const double rho =
                    std::clamp(kPolarBase + deviation / m_dPerDivision, 0.0, kPolarFrame);
                const double a = 2.0 * kPi * (i + 0.5) / n;
                m_pDeviation->AppendPoint(rho * std::cos(a), rho * std::sin(a));
            }
        }
    }
    m_pDeviation->SetBreaks(std::move(gaps));
    m_pPolarBottom->SetTitle(
        ResFormat(IDS_ANALYSIS_PER_DIVISION, QString::number(m_dPerDivision, 'g', 6)));
}

// An empty size means the chart's current one. The event filter and Render pass a size the chart
// doesn't have yet.
void CAnalysisDlg::FramePath(const QSize& size) {
    if (m_pPath->GetPointsCount() == 0) {
        return;
    }
    // The user's own zoom or pan stays; a view still at the last framing follows the path.
    const bool untouched = m_pPathBottom->ZoomDepth() == 0 && m_pPathLeft->ZoomDepth() == 0;
    if (!untouched) {
        return;
    }
    // The frame is computed for the area inside the axes, not for the whole widget, so that its
    // proportions fit where the path is drawn.
    const QRect plot = m_pathChart.PlottingRectFor(size.isEmpty() ? m_pathChart.size() : size);
    const tagAxisFrame f = FrameExtents(m_dPathHMin, m_dPathHMax, m_dPathVMin, m_dPathVMax, true,
                                        plot.width(), plot.height());
    m_pPathBottom->SetRange(f.hmin, f.hmax);
    m_pPathLeft->SetRange(f.vmin, f.vmax);
}

// Unlike the path, this plot is framed each time without asking about a zoom: its extent is the
// fixed frame around the rings.
void CAnalysisDlg::FramePolar(const QSize& size) {
    const QRect plot = m_polarChart.PlottingRectFor(size.isEmpty() ? m_polarChart.size() : size);
    const tagAxisFrame f = FrameExtents(-kPolarFrame, kPolarFrame, -kPolarFrame, kPolarFrame, true,
                                        plot.width(), plot.height());
    m_pPolarBottom->SetRange(f.hmin, f.hmax);
    m_pPolarLeft->SetRange(f.vmin, f.vmax);
}

void CAnalysisDlg::UpdateTexts() {
    std::vector<tagReportLine> lines = CircleReport(m_circle, m_iso, m_gaps);
    // This relies on CircleReport putting the points and the gaps in its first two lines; a line
    // added before them would change what remains here.
    if (m_reference) {
        // The circle's figures belong to the polar plot, which the contour panel replaces:
        // the points and gaps, then the contour error.
        lines.resize(std::min<std::size_t>(lines.size(), 2));
        if (m_contour.bValid) {
            for (const tagReportLine& line : ContourReport(m_contour, *m_reference)) {
                lines.push_back(line);
            }
        }
    }
    // The contour report doesn't need the room reserved for the longest circle report, so the
    // space goes to the panel above.
    m_pResults->setMinimumHeight(m_reference ? 0 : m_nCircleResultsHeight);
    m_pResults->setText(ReportHtml(lines));
    m_pCauses->SetLines(CauseReport(m_iso, m_circle.dRadius, m_view.nPlane),
                        m_iso.bNotCircle ? NotACircleText(m_iso, m_circle.dRadius)
                                         : LoadResString(IDS_DIAG_NEEDS_TURN));
    // All three are tested because all three are dereferenced; a first point alone has no
    // measurement yet.
    if (m_measurement && m_measureA && m_measureB) {
        m_pMeasureText->setText(ReportHtml(MeasurementReport(
            *m_measureA, *m_measureB, *m_measurement, m_view.nPlane, PeriodSeconds() > 0)));
    } else {
        m_pMeasureText->setText(LoadResString(IDS_ANALYSIS_MEASURE_HINT).toHtmlEscaped());
    }
}

// Just the path and its scale change with the colouring, so the figures aren't computed again.
// Checking the button here keeps it right when the call doesn't come from a click.
void CAnalysisDlg::SetColoring(EnumColoring eColoring) {
    m_eColoring = eColoring;
    m_pColorButtons[eColoring]->setChecked(true);
    m_pathChart.EnableRedraw(false);
    RebuildPath();
    m_pathChart.EnableRedraw(true);
}

void CAnalysisDlg::SetMouseMode(EnumMouse eMouse) {
    m_eMouse = eMouse;
    m_pMouseButtons[eMouse]->setChecked(true);
    // Zooming clears the callback, which leaves the box to the chart itself. The other two modes
    // share one callback, and OnBox tells them apart by m_eMouse, so the mode must be stored
    // first.
    m_pathChart.SetBoxCallback(eMouse == MOUSE_ZOOM ? nullptr : &CAnalysisDlg::OnChartBox);
    m_pathChart.setCursor(eMouse == MOUSE_MEASURE ? Qt::CrossCursor : Qt::ArrowCursor);
    if (eMouse == MOUSE_MEASURE) {
        ShowStatus(LoadResString(IDS_ANALYSIS_MEASURE_HINT));
    }
}

// Both ends are checked together before either is stored, so the selection keeps a valid range
// whatever is typed.
void CAnalysisDlg::SetIndexRange(const QString& strFrom, const QString& strTo) {
    // The largest index stands for an open end. With 100 and an empty second field the range is
    // 100 to 4294967295. A double holds these whole numbers exactly, so the conversions back lose
    // nothing.
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    const auto from = ParseField(strFrom, 0, 0, kMax);
    const auto to = ParseField(strTo, kMax, 0, kMax);
    const bool fromOk = from && std::floor(*from) == *from;
    const bool toOk = to && std::floor(*to) == *to;
    if (!fromOk || !toOk) {
        ShowStatus(ResFormat(IDS_ANALYSIS_BAD_NUMBER, fromOk ? strTo : strFrom));
        // After an unreadable number the fields go back to the range in force, where the two outer
        // limits show as empty fields.
        m_pFrom->setText(m_selection.dwFrom == 0 ? QString() : QString::number(m_selection.dwFrom));
        m_pTo->setText(m_selection.dwTo == std::numeric_limits<std::uint32_t>::max()
                           ? QString()
                           : QString::number(m_selection.dwTo));
        return;
    }
    if (*from > *to) {
        ShowStatus(ResFormat(IDS_ANALYSIS_FROM_AFTER_TO, strFrom.trimmed(), strTo.trimmed()));
        return; // the fields keep what was typed, to be corrected
    }
    m_pFrom->setText(strFrom.trimmed());
    m_pTo->setText(strTo.trimmed());
    // Leaving a field without a change also ends up here; returning spares a full refresh and
    // keeps the status line.
    if (m_selection.dwFrom == std::uint32_t(*from) && m_selection.dwTo == std::uint32_t(*to)) {
        return;
    }
    m_selection.dwFrom = std::uint32_t(*from);
    m_selection.dwTo = std::uint32_t(*to);
    ShowStatus(m_selection.bBox && HasIndexRange() ? LoadResString(IDS_ANALYSIS_BOX_AND_RANGE)
                                                   : QString());
    Refresh();
}

// Reads a number from 0 upwards into dValue and returns true when the value changed, which tells
// the caller to refresh. Empty text gives 0, which the callers treat as not set. On unreadable
// text dValue stays and the field shows it again.
bool CAnalysisDlg::TakePositiveField(QLineEdit* pEdit, const QString& strText, double& dValue) {
    const auto parsed = ParseField(strText, 0, 0, std::numeric_limits<double>::max());
    if (!parsed) {
        ShowStatus(ResFormat(IDS_ANALYSIS_BAD_NUMBER, strText));
        pEdit->setText(dValue > 0 ? QString::number(dValue, 'g', 10) : QString());
        return false;
    }
    pEdit->setText(strText.trimmed());
    if (*parsed == dValue) {
        return false;
    }
    dValue = *parsed;
    ShowStatus(QString());
    return true;
}

void CAnalysisDlg::SetNominal(const QString& strNominal) {
    if (TakePositiveField(m_pNominal, strNominal, m_dNominal)) {
        Refresh();
    }
}

// The recorded period comes first, then the typed one. Zero means that neither is known, which
// callers test for before they speak of time.
double CAnalysisDlg::PeriodSeconds() const {
    return m_period.dPeriodMs > 0 ? m_period.dPeriodMs / 1000.0 : m_dPeriodEntered;
}

void CAnalysisDlg::ShowPeriod() {
    const bool recorded = m_period.dPeriodMs > 0;
    // The track's own period is not for changing here, nor one for runs of several.
    m_pPeriod->setReadOnly(recorded || m_period.bMixed);
    m_pPeriod->setText(PeriodSeconds() > 0 ? QString::number(PeriodSeconds() * 1000.0, 'g', 10)
                                           : QString());
}

void CAnalysisDlg::SetPeriod(const QString& strMs) {
    if (m_period.dPeriodMs > 0 || m_period.bMixed) {
        return;
    }
    // The field is in milliseconds and the member in seconds. The local copy lets
    // TakePositiveField compare and restore in the field's unit: 20 typed becomes 0.02 stored.
    double ms = m_dPeriodEntered * 1000.0;
    if (TakePositiveField(m_pPeriod, strMs, ms)) {
        m_dPeriodEntered = ms / 1000.0;
        // The field was cleared, so the question for a period returns. This must follow
        // TakePositiveField, which empties the status line.
        if (!(ms > 0)) {
            ShowStatus(LoadResString(IDS_ANALYSIS_PERIOD_ASK));
        }
        Refresh();
    }
}

// A scale of 0, from an empty field, returns to the automatic one that ApplyComputed derives from
// the deviations.
void CAnalysisDlg::SetScale(const QString& strPerDivision) {
    if (TakePositiveField(m_pScale, strPerDivision, m_dScaleEntered)) {
        Refresh();
    }
}

void CAnalysisDlg::ShowRuns(int nShown) {
    const int count = int(m_runs.size());
    QSignalBlocker quiet(m_pRun);
    // A single run offers no choice, so the list then holds just the entry for all; three runs
    // make four entries. The list is rebuilt when this count differs, not at each refresh of a
    // run.
    if (m_pRun->count() != (count > 1 ? count + 1 : 1)) {
        m_pRun->clear();
        m_pRun->addItem(LoadResString(IDS_ANALYSIS_RUN_ALL));
        for (int k = 1; count > 1 && k <= count; ++k) {
            m_pRun->addItem(QString::number(k));
        }
    }
    m_pRun->setCurrentIndex(nShown);
}

// -1 follows the newest run, 0 takes all of them and a positive number one run. The choice is kept
// as given and resolved against the runs at each refresh, which lets -1 move on to a new run.
void CAnalysisDlg::SetRun(int nChoice) {
    m_nRunChoice = nChoice;
    m_pPathBottom->SetRange(0, 0); // framed anew
    m_pPathLeft->SetRange(0, 0);
    Refresh();
}

void CAnalysisDlg::SelectWholeTrack() {
    // Zero and not -1: the user asked for everything, so runs that come later are included too.
    m_nRunChoice = 0;
    m_selection = PathSelection{};
    m_selection.nPlane = m_view.nPlane;
    m_pFrom->clear();
    m_pTo->clear();
    m_pPathBottom->SetRange(0, 0); // framed anew
    m_pPathLeft->SetRange(0, 0);
    ShowStatus(QString());
    Refresh();
}

void CAnalysisDlg::OnChartBox(void* pUser, const QPoint& start, const QPoint& end) {
    static_cast<CAnalysisDlg*>(pUser)->OnBox(start, end);
}

// Handles a drawn box by mode. When measuring, the place where the mouse was released counts and
// the start is ignored. When selecting, a box without width or height is dropped, so a plain click
// doesn't select an empty part.
void CAnalysisDlg::OnBox(const QPoint& start, const QPoint& end) {
    if (m_eMouse == MOUSE_MEASURE) {
        MeasureAt(end);
        return;
    }
    if (m_eMouse != MOUSE_SELECT || start.x() == end.x() || start.y() == end.y()) {
        return;
    }
    const double h1 = m_pPathBottom->PixelToValue(start.x());
    const double h2 = m_pPathBottom->PixelToValue(end.x());
    const double v1 = m_pPathLeft->PixelToValue(start.y());
    const double v2 = m_pPathLeft->PixelToValue(end.y());
    m_selection.bBox = true;
    // The corners are sorted because a box can be drawn in any direction, and because pixels count
    // downwards while the values on the left axis normally grow upwards.
    m_selection.dHMin = std::min(h1, h2);
    m_selection.dHMax = std::max(h1, h2);
    m_selection.dVMin = std::min(v1, v2);
    m_selection.dVMax = std::max(v1, v2);
    ShowStatus(LoadResString(HasIndexRange() ? IDS_ANALYSIS_BOX_AND_RANGE : IDS_ANALYSIS_PART_BOX));
    Refresh();
}

// The range from 0 to the largest index lets every point through, so it counts as none.
bool CAnalysisDlg::HasIndexRange() const {
    return m_selection.dwFrom != 0 || m_selection.dwTo != std::numeric_limits<std::uint32_t>::max();
}

void CAnalysisDlg::MeasureAt(const QPoint& pixel) {
    if (!m_view.pTrack) {
        return;
    }
    // The search gets pixels per unit for both axes, so that distance is judged as the eye sees
    // it. On a plot 400 pixels wide that spans 200 units it is 2 pixels per unit, and a reach of 8
    // pixels is 4 units.
    const QRect plot = m_pathChart.GetPlottingRect();
    const double hSpan = m_pPathBottom->GetMax() - m_pPathBottom->GetMin();
    const double vSpan = m_pPathLeft->GetMax() - m_pPathLeft->GetMin();
    // Also catches NaN; a span of zero would make the divisions below meaningless.
    if (!(hSpan > 0) || !(vSpan > 0)) {
        return;
    }
    // A fresh selection carries just the plane, so points outside the chosen run, range or box can
    // be measured as well.
    PathSelection plane;
    plane.nPlane = m_view.nPlane;
    const std::ptrdiff_t found =
        NearestPoint(*m_view.pTrack, plane, m_pPathBottom->PixelToValue(pixel.x()),
                     m_pPathLeft->PixelToValue(pixel.y()), plot.width() / hSpan,
                     plot.height() / vSpan, kMeasureReachPixels);
    if (found < 0) {
        ShowStatus(LoadResString(IDS_ANALYSIS_NO_POINT));
        return;
    }
    const tagTrackItem& item = (*m_view.pTrack)[std::size_t(found)];
    // Clicks go in turns: the first sets A, the second sets B and measures, the third starts again
    // with A. The points are kept as copies, so the measurement doesn't depend on the track
    // staying as it is.
    if (!m_measureA || m_measureB) {
        m_measureA = item;
        m_measureB.reset();
        m_measurement.reset();
    } else {
        m_measureB = item;
        m_measurement = MeasureBetween(*m_measureA, item, m_view.nPlane, PeriodSeconds());
    }
    ShowStatus(QString());
    m_pathChart.EnableRedraw(false);
    RebuildOverlays();
    m_pathChart.EnableRedraw(true);
    UpdateTexts();
}

// Draws the window's content for any size with the window's own charts. Their ranges and the head
// marker are changed for the drawing and must be put back before redrawing is allowed again.
void CAnalysisDlg::Render(QPainter& painter, const QSize& requested) {
    const QSize size = requested.isEmpty() ? this->size() : requested;
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // Asks whether the bar would show within this window, which holds even while the window itself
    // is hidden.
    const bool bar = m_pColorBar->isVisibleTo(this);
    const int barHeight = bar ? m_pColorBar->sizeHint().height() : 0;
    const int pathWidth = size.width() / 2;
    const int sideWidth = size.width() - pathWidth;
    // The causes beside the polar plot, as wide as their texts ask (at most 3/5 of the side).
    const int panelWidth =
        std::min(sideWidth * 3 / 5,
                 std::max(m_pCauses->sizeHint().width() * painter.device()->logicalDpiX() /
                              std::max(1, logicalDpiX()),
                          200));
    const int polarWidth = sideWidth - panelWidth;
    // For 1920 by 1080 the side is 960 wide; with 300 for the causes the plot gets 660, and its
    // height is the smaller of 660 and 648. The rest below is left for the numbers.
    const int polarHeight = std::min(polarWidth, size.height() * 3 / 5);

    // Each chart is framed for the size it is drawn at, then for its window again; a path the
    // user has zoomed keeps the user's range.
    const QSize pathSize(pathWidth, size.height() - barHeight);
    const QSize polarSize(polarWidth, polarHeight);
    // The ranges are saved as numbers, so the window gets back exactly what it showed.
    const double keep[4] = {m_pPathBottom->GetMin(), m_pPathBottom->GetMax(), m_pPathLeft->GetMin(),
                            m_pPathLeft->GetMax()};
    const bool followPath = m_pPathBottom->ZoomDepth() == 0 && m_pPathLeft->ZoomDepth() == 0;
    m_pathChart.EnableRedraw(false);
    m_polarChart.EnableRedraw(false);
    FramePath(pathSize);
    // The window's marker of the newest point means nothing on paper, where no legend names
    // it: the pictures and the report leave it out.
    m_pPath->ShowHeadMarker(false);
    m_pathChart.RenderTo(painter, pathSize);
    m_pPath->ShowHeadMarker(true);
    // If the user has zoomed, FramePath changed nothing, and setting the range here would
    // interfere with that zoom for no reason.
    if (followPath) {
        m_pPathBottom->SetRange(keep[0], keep[1]);
        m_pPathLeft->SetRange(keep[2], keep[3]);
    }
    if (bar) {
        m_pColorBar->Paint(painter, QRect(0, pathSize.height(), pathWidth, barHeight));
    }
    FramePolar(polarSize);
    // The chart is drawn from the painter's origin, so the origin is moved to the right half and
    // back again.
    painter.translate(pathWidth, 0);
    m_polarChart.RenderTo(painter, polarSize);
    painter.translate(-pathWidth, 0);
    // Without a size the plot is framed for its place in the window again.
    FramePolar();
    m_pathChart.EnableRedraw(true);
    m_polarChart.EnableRedraw(true);
    painter.setFont(font());
    m_pCauses->Paint(painter, QRect(pathWidth + polarWidth, 0, panelWidth, size.height() / 2));

    // The numbers under the polar plot, label and value in two columns.
    std::vector<tagReportLine> lines = CircleReport(m_circle, m_iso, m_gaps);
    if (m_measurement && m_measureA && m_measureB) {
        const auto measured = MeasurementReport(*m_measureA, *m_measureB, *m_measurement,
                                                m_view.nPlane, PeriodSeconds() > 0);
        lines.insert(lines.end(), measured.begin(), measured.end());
    }
    painter.setFont(font());
    painter.setPen(Qt::black);
    // Measured for the painter's device, because a picture or a PDF can have another resolution
    // than the screen.
    const QFontMetrics fm(font(), painter.device());
    int labelWidth = 0;
    for (const tagReportLine& line : lines) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(line.strLabel));
    }
    // Text is placed by its baseline, so the ascent is added to keep the first line clear of the
    // plot.
    int y = polarHeight + 8 + fm.ascent();
    // The widest label sets the left edge of the values, which lines them up in one column.
    const int valueLeft = pathWidth + 16 + labelWidth;
    for (const tagReportLine& line : lines) {
        painter.drawText(pathWidth + 8, y, line.strLabel);
        // A value too wide for its column goes under its label.
        if (valueLeft + fm.horizontalAdvance(line.strValue) > size.width() - 4) {
            y += fm.lineSpacing();
            painter.drawText(pathWidth + 24, y, line.strValue);
        } else {
            painter.drawText(valueLeft, y, line.strValue);
        }
        y += fm.lineSpacing();
    }
    painter.restore();
}

// Returns the height at which the content below may start; both callers shift the drawing down by
// it.
int CAnalysisDlg::PaintTitleBlock(QPainter& painter, int left, int top) const {
    // What was tested, when, and at what scale.
    QStringList block;
    block << QStringLiteral("%1 \u2014 %2 \u2014 %3")
                 .arg(LoadResString(IDS_ANALYSIS_REPORT_TITLE),
                      QLatin1String(kPlaneNames[std::clamp(m_view.nPlane, 0, PLANE_COUNT - 1)]),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (!m_view.strChannels.isEmpty()) {
        block << LoadResString(IDS_ANALYSIS_REPORT_CHANNELS) + QStringLiteral(": ") +
                     m_view.strChannels;
    }
    // The part is described by the text in the fields. Two empty fields mean the whole track, to
    // which the run and the box are added if they apply.
    QString part = m_pFrom->text().isEmpty() && m_pTo->text().isEmpty()
                       ? LoadResString(IDS_ANALYSIS_WHOLE)
                       : QStringLiteral("%1 \u2013 %2").arg(m_pFrom->text(), m_pTo->text());
    if (m_runs.size() > 1) {
        part +=
            QStringLiteral(", %1 %2").arg(LoadResString(IDS_ANALYSIS_RUN), m_pRun->currentText());
    }
    if (m_selection.bBox) {
        part += QStringLiteral(", ") + LoadResString(IDS_ANALYSIS_PART_BOX);
    }
    block << LoadResString(IDS_ANALYSIS_REPORT_PART) + QStringLiteral(": ") + part;
    block << QStringLiteral("%1: %2   %3: %4")
                 .arg(LoadResString(IDS_ANALYSIS_NOMINAL_USED), NominalText(m_circle, m_iso),
                      LoadResString(IDS_ANALYSIS_SCALE), AnalysisFigure(m_dPerDivision, 0.0));
    return PaintTitleLines(painter, font(), block, left, top);
}

void CAnalysisDlg::RenderTitled(QPainter& painter, const QSize& size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const int y = PaintTitleBlock(painter, 6, 4);
    painter.save();
    painter.translate(0, y);
    // The title has used up y pixels, so the content gets what is left of the height and the
    // picture keeps the size asked for.
    Render(painter, QSize(size.width(), size.height() - y));
    painter.restore();
}

// An empty size asks for the window's own. It is resolved before the painting function is built,
// so the file and the drawing agree on it.
bool CAnalysisDlg::SavePicture(const QString& strPath, const QSize& requested, QString& strError) {
    const QSize size = requested.isEmpty() ? this->size() : requested;
    return SavePictureFile(
        strPath, size, windowTitle(), [&](QPainter& painter) { RenderTitled(painter, size); },
        strError);
}

bool CAnalysisDlg::SaveReport(const QString& strPath, QString& strError) {
    return SaveThroughTemporary(
        strPath,
        [&](QIODevice& device) {
            QPdfWriter pdf(&device);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
            pdf.setResolution(96); // the window's picture at its own size
            pdf.setTitle(LoadResString(IDS_ANALYSIS_REPORT_TITLE));
            pdf.setCreator(QStringLiteral("Kestrace"));
            QPainter painter(&pdf);
            // The page is the area inside the margins. The title takes its left edge and top
            // directly, while Render draws from the origin and needs the painter moved.
            const QRect page = painter.viewport();
            painter.setFont(font());
            const int y = PaintTitleBlock(painter, page.left(), page.top());
            painter.translate(page.left(), y);
            Render(painter, QSize(page.width(), page.bottom() - y));
            // Ended by hand for its result: a failure to finish the document is reported to the
            // caller, where the painter's destructor would drop it.
            return painter.end();
        },
        strError);
}

void CAnalysisDlg::OnSaveReport() {
    const QString name = QStringLiteral("circle-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString path = Prompts().SaveFileName(
        this, name, LoadResString(IDS_ANALYSIS_REPORT_FILTER), QStringLiteral("pdf"));
    // An empty path means the user chose no file; that is no error, so nothing is reported.
    if (path.isEmpty()) {
        return;
    }
    QString error;
    if (!SaveReport(path, error)) {
        qCWarning(lcUi) << "report not saved to" << path << ":" << error;
        ResMessageBoxText(this, ResFormat(IDS_ANALYSIS_REPORT_FAILED, path, error));
        return;
    }
    ShowStatus(ResFormat(IDS_ANALYSIS_REPORT_SAVED, path));
}

void CAnalysisDlg::OnSavePicture() {
    const QString name = QStringLiteral("analysis-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString path = Prompts().SaveFileName(
        this, name, LoadResString(IDS_ANALYSIS_PICTURE_FILTER), QStringLiteral("png"));
    if (path.isEmpty()) {
        return;
    }
    const int choice = m_pPictureSize->currentIndex();
    // Entry 0 gives an empty size, which SavePicture replaces with the window's own. Entry 2 reads
    // kPictureSizes[1], 1920 by 1080.
    const QSize size = choice > 0 ? kPictureSizes[choice - 1] : QSize();
    QString error;
    if (!SavePicture(path, size, error)) {
        qCWarning(lcUi) << "picture not saved to" << path << ":" << error;
        ResMessageBoxText(this, ResFormat(IDS_ANALYSIS_SAVE_FAILED, path, error));
        return;
    }
    ShowStatus(ResFormat(IDS_ANALYSIS_PICTURE_SAVED, path));
}
