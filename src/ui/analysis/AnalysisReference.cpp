// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window's reference path: loading it, the alignment entered or fitted, the
// contour error of the chosen part, and the reference drawn over the path.

#include "AnalysisDlg.h"

#include "analysis/TrackComparison.h"
#include "lib/support/ColorRefQt.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "storage/ReferenceFile.h"
#include "storage/TrackFile.h"
#include "ui/ReferenceFaultText.h"
#include "ui/StorageFaultText.h"
#include "ui/analysis/AnalysisFields.h"
#include "ui/analysis/AnalysisReport.h"
#include "ui/analysis/ContourPanel.h"
#include "ui/resources/StringTable.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <cmath>
#include <limits>

using namespace kestrace::analysis;

namespace {

// Loading either a reference file or a ghost recording ends in TakeReference, which stores the
// path, zeroes the alignment and calls Refresh. SetAlignment, FitReference and MatchGhostBySpeed
// then change m_alignment, which ComputeContour passes to the error run and DrawReference applies
// to the drawn line. LoadGhost fills m_ghost, and LoadReference and ClearReference empty it, so a
// ghost held there belongs to the reference in use. BuildReferenceRow has to run before the rest,
// because they use its fields, buttons and ghost series without checking them.
constexpr double kPi = 3.14159265358979323846;

} // namespace

void CAnalysisDlg::BuildReferenceRow(QHBoxLayout* row) {
    auto* load = new QPushButton(LoadResString(IDS_ANALYSIS_REFERENCE), this);
    m_pReferenceName = new QLabel(LoadResString(IDS_ANALYSIS_REFERENCE_NONE), this);
    row->addWidget(load);
    row->addWidget(m_pReferenceName);
    row->addSpacing(12);
    // Makes one labelled field. Whichever of the three is edited, all three are read and passed on
    // together, so SetAlignment sees the whole alignment. The member pointers are looked up when
    // the signal comes, by which time all three are assigned.
    auto field = [this, row](int labelId) {
        row->addWidget(new QLabel(LoadResString(labelId), this));
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(FieldWidth());
        edit->setPlaceholderText(QStringLiteral("0"));
        row->addWidget(edit);
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            SetAlignment(m_pOffsetH->text(), m_pOffsetV->text(), m_pRotation->text());
        });
        return edit;
    };
    m_pOffsetH = field(IDS_ANALYSIS_OFFSET_X);
    m_pOffsetV = field(IDS_ANALYSIS_OFFSET_Y);
    m_pRotation = field(IDS_ANALYSIS_ROTATION);
    m_pFit = new QPushButton(LoadResString(IDS_ANALYSIS_FIT), this);
    m_pMatch = new QPushButton(LoadResString(IDS_ANALYSIS_MATCH_SPEED), this);
    m_pRemove = new QPushButton(LoadResString(IDS_ANALYSIS_REMOVE_REFERENCE), this);
    auto* ghost = new QPushButton(LoadResString(IDS_ANALYSIS_GHOST), this);
    row->addWidget(m_pFit);
    row->addWidget(m_pMatch);
    row->addWidget(m_pRemove);
    row->addSpacing(12);
    row->addWidget(ghost);
    row->addStretch(1);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in one of the
    // number fields would also press a button, such as the one that opens a file.
    for (QPushButton* b : {load, m_pFit, m_pMatch, m_pRemove, ghost}) {
        b->setAutoDefault(false);
    }
    // These need a reference to work on and stay off until TakeReference enables them. The two
    // load buttons are left on, being the way to get one.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pOffsetH, m_pOffsetV, m_pRotation, m_pFit,
                                                      m_pMatch, m_pRemove}) {
        w->setEnabled(false);
    }
    // The ghost: another recording, thin, in a colour of its own.
    m_pGhost = m_pathChart.AddLineSeries();
    m_pGhost->SetLineColor(MakeColorRef(150, 0, 200));
    m_pGhost->ShowHeadMarker(false);
    // A file asked for, then loaded; nothing when the dialog is cancelled.
    const auto openThen = [this](QPushButton* button, int filterId,
                                 bool (CAnalysisDlg::*load)(const QString&)) {
        // The filter and the method pointer are captured by value, because this lambda is called
        // long after openThen and its arguments are gone.
        connect(button, &QPushButton::clicked, this, [this, filterId, load] {
            const QString path = Prompts().OpenFileName(this, LoadResString(filterId), QString());
            if (!path.isEmpty()) {
                (this->*load)(path);
            }
        });
    };
    openThen(ghost, IDS_ANALYSIS_GHOST_FILTER, &CAnalysisDlg::LoadGhost);
    connect(m_pMatch, &QPushButton::clicked, this, [this] { MatchGhostBySpeed(); });
    openThen(load, IDS_ANALYSIS_REFERENCE_FILTER, &CAnalysisDlg::LoadReference);
    connect(m_pFit, &QPushButton::clicked, this, [this] { FitReference(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { ClearReference(); });
}

bool CAnalysisDlg::LoadReference(const QString& strPath) {
    // The file is read completely before any member is touched, so the early return below leaves
    // ghost, reference and alignment as they were.
    const tagReferenceRead read = ReadReferenceFile(strPath);
    if (!read.bOk) {
        qCWarning(lcUi) << "reference not read:" << strPath << "line" << read.fault.nLine << ":"
                        << read.Error();
        const QString name = QFileInfo(strPath).fileName();
        const QString why = ReferenceFaultText(read.fault);
        // A fault with a line number above 0 is reported with that line; any other is reported for
        // the file as a whole.
        ShowStatus(read.fault.nLine > 0
                       ? ResFormat(IDS_ANALYSIS_REFERENCE_FAILED, name, read.fault.nLine, why)
                       : ResFormat(IDS_ANALYSIS_REFERENCE_REFUSED, name, why));
        return false;
    }
    // The ghost has to go before TakeReference, which enables the speed match by whether m_ghost
    // holds points.
    m_ghost.RemoveAll();
    m_pGhost->ClearPoints();
    TakeReference(read.path, QFileInfo(strPath).fileName());
    QString status =
        ResFormat(IDS_ANALYSIS_REFERENCE_LOADED, m_strReference, int(m_reference->elements.size()));
    // Notes come with a file that was read successfully. Each goes to the log and is added as a
    // further sentence to the loaded message.
    for (const auto& note : read.notes) {
        qCInfo(lcUi).noquote() << strPath << note.Describe();
        status += ResFormat(IDS_NEXT_SENTENCE, ReferenceFaultText(note));
    }
    ShowStatus(status);
    return true;
}

// The common end of both loaders. The caller must have filled or emptied m_ghost beforehand, and
// sets its status text afterwards, so that its own message is the one left standing after the
// Refresh here.
void CAnalysisDlg::TakeReference(ReferencePath path, const QString& strName) {
    m_reference = std::move(path);
    m_strReference = strName;
    // An alignment entered or fitted for the previous reference means nothing for this one, so
    // each new reference starts at no offset and no rotation.
    m_alignment = Alignment{};
    m_pReferenceName->setText(m_strReference);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pOffsetH, m_pOffsetV, m_pRotation, m_pFit,
                                                      m_pRemove, m_pColorButtons[COLOR_CONTOUR]}) {
        w->setEnabled(true);
    }
    m_pMatch->setEnabled(!m_ghost.IsEmpty());
    m_pRightTop->setCurrentWidget(m_pContourPanel);
    ShowAlignment();
    m_eColoring = COLOR_CONTOUR;
    m_pColorButtons[COLOR_CONTOUR]->setChecked(true);
    Refresh();
}

bool CAnalysisDlg::LoadGhost(const QString& strPath) {
    tagTrackFile file;
    tagStorageFault fault;
    if (!LoadTrackFile(strPath, file, fault)) {
        qCWarning(lcUi) << "ghost not loaded:" << strPath << fault.Describe();
        ShowStatus(ResFormat(IDS_ANALYSIS_GHOST_FAILED, StorageFaultText(fault)));
        return false;
    }
    // The path is taken in the plane shown at this moment. A recording that yields no last run is
    // refused here, before the ghost already held is replaced.
    std::optional<GhostRun> ghost = GhostOfLastRun(file.track, m_view.nPlane);
    if (!ghost) {
        ShowStatus(LoadResString(IDS_ANALYSIS_MATCH_FAILED));
        return false;
    }
    // The swap hands over the points without copying; the former ghost goes away with the local
    // file. The run found above still fits, since its positions refer to the track that has just
    // moved into m_ghost.
    m_ghost.Swap(file.track);
    m_ghostRun = ghost->run;
    // Drawn thinned to some 200,000 points; the reference keeps every one.
    m_pGhost->ClearPoints();
    // nFirst and nLast are both inclusive, hence the 1 added.
    const std::size_t count = m_ghostRun.nLast - m_ghostRun.nFirst + 1;
    // Integer division, so the number drawn is not exactly 200,000: 1,000,000 points give every
    // 5th, 200,000 in all, while 399,999 give a step of 1 and are all drawn. Below 200,000 the
    // quotient is 0, and the maximum lifts it to 1 so that the modulo below never divides by zero.
    const std::size_t every = std::max<std::size_t>(1, count / 200000);
    std::size_t k = 0;
    ForEachSelected(m_ghost, m_ghostRun, [&](double h, double v, const tagTrackItem&, std::size_t) {
        if (k++ % every == 0) {
            m_pGhost->AppendPoint(h, v);
        }
    });
    TakeReference(std::move(ghost->path), QFileInfo(strPath).fileName());
    ShowStatus(ResFormat(IDS_ANALYSIS_GHOST_LOADED, QFileInfo(strPath).fileName(),
                         GroupedNumber(qint64(count))));
    return true;
}

namespace {

// Why the speeds gave no match, as it is: a feed that differs is told by how much.
QString MatchRefusalText(const SpeedRefusal& why) {
    // Too few points has no text of its own and shares the general failure message after the
    // switch.
    switch (why.eReason) {
    case SpeedRefusal::SpeedConstant:
        return LoadResString(IDS_ANALYSIS_MATCH_CONSTANT);
    case SpeedRefusal::Weak:
        return ResFormat(IDS_ANALYSIS_MATCH_WEAK, QString::number(why.dCorrelation, 'f', 2),
                         QString::number(why.dSpeedRatio, 'f', 1));
    case SpeedRefusal::PairsApart:
        return ResFormat(IDS_ANALYSIS_MATCH_APART, QString::number(why.dCorrelation, 'f', 2),
                         QString::number(why.dSpread, 'g', 3), QString::number(why.dSize, 'g', 3));
    case SpeedRefusal::None:
    case SpeedRefusal::TooFewPoints:
        break;
    }
    return LoadResString(IDS_ANALYSIS_MATCH_FAILED);
}

} // namespace

bool CAnalysisDlg::MatchGhostBySpeed() {
    if (m_ghost.IsEmpty() || !m_view.pTrack) {
        return false;
    }
    const std::size_t longer = std::max(m_ghost.GetSize(), m_view.pTrack->GetSize());
    SpeedRefusal why;
    // Compares the ghost's last run with the part chosen in the track. A refusal fills `why` and
    // leaves m_alignment unchanged.
    const auto match = MatchBySpeed(m_ghost, m_ghostRun, *m_view.pTrack, m_selection, longer, &why);
    if (!match) {
        ShowStatus(MatchRefusalText(why));
        return false;
    }
    // Rounded as shown: the fields then hold what the status line says, and what the
    // contour is computed with.
    const QString dx = AnalysisFigure(match->alignment.dx, match->dOffsetError);
    const QString dy = AnalysisFigure(match->alignment.dy, match->dOffsetError);
    m_alignment = match->alignment;
    // The rounded text is turned back into the number in use, so when SetAlignment later reads the
    // same text from the field it finds an equal value and does not recompute.
    m_alignment.dx = dx.toDouble();
    m_alignment.dy = dy.toDouble();
    ShowAlignment();
    // The figures' own text: "12.50" says its digits, "12.5" one fewer.
    if (m_alignment.dx != 0.0) {
        // Must follow ShowAlignment, which writes the number without trailing zeros and would
        // overwrite this text. An offset of 0 keeps the empty field.
        m_pOffsetH->setText(dx);
    }
    if (m_alignment.dy != 0.0) {
        m_pOffsetV->setText(dy);
    }
    Refresh();
    ShowStatus(ResFormat(IDS_ANALYSIS_MATCHED, QString::number(match->nShift),
                         QString::number(match->dCorrelation, 'f', 4), dx, dy));
    return true;
}

void CAnalysisDlg::ClearReference() {
    m_ghost.RemoveAll();
    m_pGhost->ClearPoints();
    m_pMatch->setEnabled(false);
    m_reference.reset();
    // Results and per-point errors belong to the removed reference and are dropped together with
    // it, before the Refresh below.
    m_contour = ContourResult{};
    m_contourError.clear();
    m_pContourPanel->Clear();
    m_pRightTop->setCurrentIndex(0);
    m_pReferenceName->setText(LoadResString(IDS_ANALYSIS_REFERENCE_NONE));
    for (QWidget* w : std::initializer_list<QWidget*>{m_pOffsetH, m_pOffsetV, m_pRotation, m_pFit,
                                                      m_pRemove, m_pColorButtons[COLOR_CONTOUR]}) {
        w->setEnabled(false);
    }
    // Colouring by contour error has nothing to show without a reference, so it falls back to
    // speed. Another colouring the user has chosen is kept.
    if (m_eColoring == COLOR_CONTOUR) {
        m_eColoring = COLOR_SPEED;
        m_pColorButtons[COLOR_SPEED]->setChecked(true);
    }
    Refresh();
}

// Takes all three values or none. With "5", "x" and "0" the middle one fails to parse, the status
// line names "x", and the offset of 5 is not applied either.
void CAnalysisDlg::SetAlignment(const QString& strH, const QString& strV,
                                const QString& strDegrees) {
    constexpr double kBig = 1e12;
    const auto h = ParseField(strH, 0.0, -kBig, kBig);
    const auto v = ParseField(strV, 0.0, -kBig, kBig);
    const auto degrees = ParseField(strDegrees, 0.0, -360.0, 360.0);
    if (!h || !v || !degrees) {
        ShowStatus(ResFormat(IDS_ANALYSIS_BAD_NUMBER, !h ? strH : (!v ? strV : strDegrees)));
        // Puts the alignment in use back into all three fields, so they do not show values that
        // were never taken.
        ShowAlignment();
        return;
    }
    const Alignment a{*h, *v, *degrees};
    // The fields can report an edit that changed nothing, for example after Enter, and a Refresh
    // recomputes everything. Only the three numbers count here, compared exactly.
    if (a.dx == m_alignment.dx && a.dy == m_alignment.dy &&
        a.dRotationDeg == m_alignment.dRotationDeg) {
        return;
    }
    m_alignment = a;
    Refresh();
}

bool CAnalysisDlg::FitReference() {
    if (!m_reference || !m_view.pTrack) {
        return false;
    }
    // The fit works on a copy that begins at the alignment in use, so a failed fit cannot leave
    // m_alignment half changed.
    Alignment a = m_alignment;
    if (!FitAlignment(*m_view.pTrack, m_selection, *m_reference, a)) {
        ShowStatus(LoadResString(IDS_ANALYSIS_FIT_FAILED));
        return false;
    }
    m_alignment = a;
    ShowAlignment();
    Refresh();
    // When the fit could not determine the rotation, the message gives the shift alone and claims
    // no angle.
    ShowStatus(a.bRotationDetermined
                   ? ResFormat(IDS_ANALYSIS_FITTED, QString::number(a.dx, 'g', 8),
                               QString::number(a.dy, 'g', 8),
                               QString::number(a.dRotationDeg, 'g', 8))
                   : ResFormat(IDS_ANALYSIS_FITTED_SHIFT, QString::number(a.dx, 'g', 8),
                               QString::number(a.dy, 'g', 8)));
    return true;
}

QString CAnalysisDlg::OffsetText(int nAxis) const {
    return (nAxis == 0 ? m_pOffsetH : m_pOffsetV)->text();
}

void CAnalysisDlg::ShowAlignment() {
    // What is in use, so that a fit can be seen and typed back.
    auto show = [](QLineEdit* edit, double value) {
        // Zero becomes empty text, which lets the placeholder "0" show and which SetAlignment
        // reads back as 0. Setting text from code does not emit editingFinished, so this does not
        // call SetAlignment again.
        edit->setText(value == 0.0 ? QString() : QString::number(value, 'g', 7));
    };
    show(m_pOffsetH, m_alignment.dx);
    show(m_pOffsetV, m_alignment.dy);
    show(m_pRotation, m_alignment.dRotationDeg);
}

// Starts from empty results, so without a reference nothing of an earlier one remains. m_selection
// must hold positions of the `track` passed in, since the errors are stored by them.
void CAnalysisDlg::ComputeContour(const CTrackStore& track) {
    m_contourError.clear();
    m_contour = ContourResult{};
    if (!m_reference) {
        return;
    }
    // One entry for every point of the track, not just of the chosen part, so a track position
    // indexes it directly. Points the run does not report stay NaN, which tells "no error
    // computed" from an error of 0.
    m_contourError.assign(track.GetSize(), std::numeric_limits<float>::quiet_NaN());
    ContourOptions options;
    options.alignment = m_alignment;
    // Some thousand stretches: finer than the plot's pixels, so that no peak is lost.
    m_profile = CContourProfile(m_reference->CuttingLength(), 4096);
    // One pass feeds both: each reported point stores its error by track position, and adds it to
    // the profile by its distance along the reference. The array and the profile must therefore be
    // set up before this call.
    m_contour = RunContourError(track, m_selection, *m_reference, options,
                                [this](std::size_t position, double error, double along) {
                                    m_contourError[position] = float(error);
                                    m_profile.Add(along, error);
                                });
    m_pContourPanel->Show(m_contour, *m_reference, m_profile);
}

void CAnalysisDlg::DrawReference() {
    m_pReference->ClearPoints();
    if (!m_reference) {
        return;
    }
    // Drawn in the track's frame; arcs as short chords (for the eye only: the numbers use the
    // arcs themselves).
    const double r = m_alignment.dRotationDeg * kPi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    auto add = [&](const RefPoint& p) {
        // Turns about the origin first, then shifts. With 90 degrees and offsets 5 and 2, the
        // point (10, 0) turns to (0, 10) and is drawn at (5, 12).
        m_pReference->AppendPoint(c * p.h - s * p.v + m_alignment.dx,
                                  s * p.h + c * p.v + m_alignment.dy);
    };
    std::vector<std::size_t> breaks;
    // NaN is unequal to every number, so the first element drawn always adds its own start point.
    RefPoint last{std::numeric_limits<double>::quiet_NaN(), 0.0};
    for (const RefElement& e : m_reference->elements) {
        // Rapids are not drawn and leave `last` alone. If one ends elsewhere, the next cutting
        // element no longer starts at `last` and begins a new piece; if it returns to the same
        // point, the line simply goes on.
        if (e.bRapid) {
            continue;
        }
        // Elements that join share the point, which is then added once. The comparison is exact
        // and uses the reference's own coordinates, before rotation and shift.
        if (!(e.a.h == last.h && e.a.v == last.v)) {
            if (m_pReference->GetPointsCount() > 0) {
                // The count before adding is the index of the new piece's first point: after two
                // joined lines with points 0 to 2, the break is 3. The very first piece needs
                // none.
                breaks.push_back(m_pReference->GetPointsCount());
            }
            add(e.a);
        }
        if (e.eKind == RefElement::Arc) {
            // About one chord for every 2 degrees, and at least two so that a short arc still
            // bends. A sweep of 1 radian is 57.3 degrees, which halves to 28.6 and gives 28
            // chords.
            const int steps = std::max(2, int(std::fabs(e.dSweep) * 180.0 / kPi / 2.0));
            const double start = std::atan2(e.a.v - e.c.v, e.a.h - e.c.h);
            // Adds just the inner points. The ends come from e.a and e.b as stored, so rounding in
            // the sine and cosine opens no gap to the neighbouring elements. The sign of dSweep
            // sets the direction of travel.
            for (int k = 1; k < steps; ++k) {
                const double a = start + e.dSweep * k / steps;
                add({e.c.h + e.dRadius * std::cos(a), e.c.v + e.dRadius * std::sin(a)});
            }
        }
        add(e.b);
        last = e.b;
    }
    // Set last, when all points are in and the indexes are final.
    m_pReference->SetBreaks(std::move(breaks));
}

bool CAnalysisDlg::ShowsContourPanel() const {
    // Judged by the page on view, which TakeReference and ClearReference switch, not by
    // m_reference.
    return m_pRightTop->currentWidget() == m_pContourPanel;
}
