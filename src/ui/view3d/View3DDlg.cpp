// SPDX-License-Identifier: GPL-3.0-or-later
#include "View3DDlg.h"

#include "View3DCanvas.h"
#include "lib/support/ColorRefQt.h"
#include "lib/support/FixedText.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "ui/common/ColorBar.h"
#include "ui/common/PictureFile.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/Resource.h"
#include "ui/resources/StringTable.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The faces' buttons, in EnumFace's order: the eye on that side of the box.
const char* const kFaceTexts[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

} // namespace

// The controls come before the first Refresh, which writes to the canvas and the status label. The
// timer runs for as long as the window exists, shown or hidden, and OnLook drops the ticks that
// find it hidden.
CView3DDlg::CView3DDlg(ViewSource source, QWidget* parent)
    : QDialog(parent), m_source(std::move(source)) {
    // A window of its own, not a dialog: the window manager keeps it above no other window
    // and minimises it alone; Qt still takes it for its parent's, so that the main window's
    // modal loop passes its input.
    setWindowFlags(Qt::Window);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(LoadResString(IDS_VIEW3D_TITLE));
    BuildControls();
    resize(900, 720);
    m_lookTimer.setInterval(100);
    connect(&m_lookTimer, &QTimer::timeout, this, [this] { OnLook(); });
    m_lookTimer.start();
    // Fills the window at once; OnLook would do nothing until it is shown.
    Refresh();
}

CView3DDlg::~CView3DDlg() = default;

void CView3DDlg::BuildControls() {
    m_pCanvas = new CView3DCanvas(this);
    // The canvas calls back through these two members, so a double click and a finished picture
    // reach the window without the canvas knowing its type.
    m_pCanvas->onDoubleClick = [this] { ResetView(); };
    m_pCanvas->onPainted = [this] { UpdateColorBar(); };
    m_pColorBar = new CColorBar(
        [](double dValue, double dStep) { return FigureText(dValue, dStep, 4); }, this);
    m_pColorBar->setVisible(false);

    auto* views = new QHBoxLayout;
    views->addWidget(new QLabel(LoadResString(IDS_VIEW3D_VIEW), this));
    // FACE_ISO is the last button and takes its text from the resources; the faces before it index
    // kFaceTexts, so that array must have a text for each of them.
    for (int face = 0; face <= CView3DCamera::FACE_ISO; ++face) {
        auto* button =
            new QPushButton(face == CView3DCamera::FACE_ISO ? LoadResString(IDS_VIEW3D_ISO)
                                                            : QString::fromLatin1(kFaceTexts[face]),
                            this);
        // A push button in a QDialog is an auto-default one unless told otherwise, and Enter could
        // then press it.
        button->setAutoDefault(false);
        if (face != CView3DCamera::FACE_ISO) {
            // Measured on one fixed text, so that the side buttons come out equally wide whatever
            // the font.
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("+XX")) +
                                  16);
        }
        connect(button, &QPushButton::clicked, this,
                [this, face] { ShowFace(CView3DCamera::EnumFace(face)); });
        m_pFaces[face] = button;
        views->addWidget(button);
    }
    views->addSpacing(16);
    views->addWidget(new QLabel(LoadResString(IDS_VIEW3D_PROJECTION), this));
    m_pProjection = new QComboBox(this);
    m_pProjection->addItem(LoadResString(IDS_VIEW3D_ORTHOGRAPHIC));
    m_pProjection->addItem(LoadResString(IDS_VIEW3D_PERSPECTIVE));
    // QComboBox emits activated for the user's choice only, not for setCurrentIndex, so
    // SetProjection can set the index itself without being called again. The colouring box below
    // relies on the same.
    connect(m_pProjection, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { SetProjection(EnumProjection(i)); });
    views->addWidget(m_pProjection);
    views->addSpacing(16);
    views->addWidget(new QLabel(LoadResString(IDS_ANALYSIS_COLOR), this));
    m_pColoring = new QComboBox(this);
    // In EnumView3DColoring's order.
    for (int id : {IDS_ANALYSIS_COLOR_TRACK, IDS_ANALYSIS_COLOR_SPEED, IDS_ANALYSIS_COLOR_AGE,
                   IDS_VIEW3D_INDEX}) {
        m_pColoring->addItem(LoadResString(id));
    }
    // The item's index is cast straight to the enum, so adding or moving an item means changing
    // the enum alike.
    connect(m_pColoring, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { SetColoring(EnumView3DColoring(i)); });
    views->addWidget(m_pColoring);
    views->addStretch(1);

    auto* bottom = new QHBoxLayout;
    m_pStatus = new QLabel(this);
    m_pStatus->setWordWrap(true);
    bottom->addWidget(m_pStatus, 1);
    auto* save = new QPushButton(LoadResString(IDS_ANALYSIS_SAVE), this);
    auto* close = new QPushButton(LoadResString(IDS_ANALYSIS_CLOSE), this);
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { OnSavePicture(); });
    // Hides the window instead of destroying it: the camera, projection and colouring are still
    // there when it is shown again.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    bottom->addWidget(save);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pCanvas, 1);
    layout->addWidget(m_pColorBar);
    layout->addLayout(views);
    layout->addLayout(bottom);
}

// Compares the source with what the last Refresh stored and draws anew only on a difference, so an
// idle track costs a few comparisons a tick.
void CView3DDlg::OnLook() {
    if (!isVisible() || !m_source) {
        return;
    }
    const tagView3DSource s = m_source();
    const std::size_t size = s.pTrack ? s.pTrack->GetSize() : 0;
    const std::uint32_t last = size > 0 ? (*s.pTrack)[size - 1].dwIndex : 0;
    // Adding points leaves the revision as it is, so the size and the last index have to be
    // compared as well: a track growing from 500 to 520 points is noticed by its size alone.
    if (s.pTrack != m_pTrack || (s.pTrack && s.pTrack->Revision() != m_nRevision) ||
        size != m_nSize || last != m_dwLast ||
        (s.pTrack && s.pTrack->Periods().Marks() != m_marks) || s.crTrack != m_crTrack) {
        Refresh();
    }
}

// Takes one reading of the source, keeps what OnLook compares, and hands the same reading to the
// canvas. Without a source or a track it clears the picture and shows the empty hint.
void CView3DDlg::Refresh() {
    const tagView3DSource s = m_source ? m_source() : tagView3DSource{};
    // These fields must come from the reading that is drawn; one left out here would make OnLook
    // refresh on every tick or miss a change.
    m_pTrack = s.pTrack;
    m_nRevision = s.pTrack ? s.pTrack->Revision() : 0;
    m_nSize = s.pTrack ? s.pTrack->GetSize() : 0;
    m_dwLast = m_nSize > 0 ? (*s.pTrack)[m_nSize - 1].dwIndex : 0;
    m_marks = s.pTrack ? s.pTrack->Periods().Marks() : std::vector<tagPeriodMark>();
    m_crTrack = s.crTrack;
    tagBox3 box;
    if (m_nSize > 0) {
        s.pTrack->GetExtent(0, box.lo.x, box.hi.x);
        s.pTrack->GetExtent(1, box.lo.y, box.hi.y);
        s.pTrack->GetExtent(2, box.lo.z, box.hi.z);
    }
    m_pCanvas->SetTrack(s.pTrack ? &s.pTrack->Points() : nullptr, m_nRevision, box);
    m_pCanvas->SetNames(s.strNames);
    // The style is copied, changed and set back, so the colouring chosen by the user outlives a
    // refresh.
    tagView3DStyle style = m_pCanvas->Style();
    style.color = ColorRefToQColor(s.crTrack).rgb();
    style.periods = s.pTrack ? s.pTrack->Periods() : CRunPeriods();
    m_pCanvas->SetStyle(style);
    // After SetTrack, so that the new box is framed. While a run grows, an untouched view follows
    // it and one moved by hand stays where it was put.
    if (!m_pCanvas->Touched()) {
        m_pCanvas->Frame();
    }
    // Also replaces the message OnSavePicture leaves, which therefore lasts until the next
    // refresh.
    m_pStatus->setText(LoadResString(m_nSize > 0 ? IDS_VIEW3D_HINT : IDS_VIEW3D_EMPTY));
}

// Framing also marks the view as not moved by hand, so later refreshes frame it again.
void CView3DDlg::ShowFace(CView3DCamera::EnumFace eFace) {
    m_pCanvas->Camera().SetFace(eFace);
    m_pCanvas->Frame();
}

void CView3DDlg::ResetView() {
    ShowFace(CView3DCamera::FACE_ISO);
}

// Sets the box's index too, so that a call from code and a choice by the user leave the same
// state. The view is framed anew, which gives up a zoom or move made by hand.
void CView3DDlg::SetProjection(EnumProjection eProjection) {
    m_pProjection->setCurrentIndex(eProjection);
    m_pCanvas->Camera().SetPerspective(eProjection == PROJECTION_PERSPECTIVE);
    m_pCanvas->Frame();
}

// Does not frame, unlike SetProjection: the colours change and the view stays as turned. The scale
// is left to UpdateColorBar, which runs once a picture has been painted.
void CView3DDlg::SetColoring(EnumView3DColoring eColoring) {
    m_pColoring->setCurrentIndex(int(eColoring));
    tagView3DStyle style = m_pCanvas->Style();
    style.eColoring = eColoring;
    m_pCanvas->SetStyle(style);
}

// Reads the path of the last picture, so it is right only after the canvas has rendered; before
// that the range would belong to the previous colouring.
void CView3DDlg::UpdateColorBar() {
    const tagView3DPath& path = m_pCanvas->LastPath();
    const tagView3DStyle& style = m_pCanvas->Style();
    m_pColorBar->setVisible(path.bScale);
    if (!path.bScale) {
        return;
    }
    // One run without a known period is enough to choose the titles in samples for the whole
    // track.
    const bool known = style.periods.AllKnown();
    int title = IDS_VIEW3D_INDEX;
    if (style.eColoring == EnumView3DColoring::Speed) {
        title = known ? IDS_ANALYSIS_SPEED_SCALE : IDS_ANALYSIS_SPEED_SCALE_SAMPLES;
    } else if (style.eColoring == EnumView3DColoring::Age) {
        title = known ? IDS_ANALYSIS_AGE_SCALE : IDS_ANALYSIS_AGE_SCALE_SAMPLES;
    }
    m_pColorBar->SetScale(path.dLow, path.dHigh, LoadResString(title));
}

QString CView3DDlg::StatusText() const {
    return m_pStatus->text();
}

QStringList CView3DDlg::TitleLines() const {
    // What was drawn, when, and how it is seen, as the analysis window's pictures say it.
    QStringList lines;
    lines << QStringLiteral("%1 \u2014 %2")
                 .arg(LoadResString(IDS_VIEW3D_TITLE),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const tagView3DSource source = m_source();
    QStringList names;
    for (const QString& name : source.strNames) {
        // Channels without a name are passed over, and the line is dropped if none has one: "X
        // D0:INT", an empty name and "Z D2:INT" give "X D0:INT, Z D2:INT".
        if (!name.isEmpty()) {
            names << name;
        }
    }
    if (!names.isEmpty()) {
        lines << LoadResString(IDS_ANALYSIS_REPORT_CHANNELS) + QStringLiteral(": ") +
                     names.join(QStringLiteral(", "));
    }
    lines << QStringLiteral("%1 %2   %3 %4")
                 .arg(LoadResString(IDS_VIEW3D_PROJECTION), m_pProjection->currentText(),
                      LoadResString(IDS_ANALYSIS_COLOR), m_pColoring->currentText());
    return lines;
}

bool CView3DDlg::SavePicture(const QString& strPath, const QSize& requested, QString& strError) {
    // QSize counts as empty when either side is zero or less, so 800 by 0 also means the canvas's
    // size.
    const QSize size = requested.isEmpty() ? m_pCanvas->size() : requested;
    return SavePictureFile(
        strPath, size, windowTitle(),
        [&](QPainter& painter) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            const int top = PaintTitleLines(painter, font(), TitleLines(), 6, 4);
            // The view gets what the title leaves: in a picture 720 high with a title of 60, it is
            // 660 high and starts at 60. At least 1 is kept, because Render takes an empty size to
            // mean the canvas's own.
            const QSize below(size.width(), std::max(1, size.height() - top));
            // Undone before the scale is painted, whose rectangle is measured from the picture's
            // top and not from below the title.
            painter.save();
            painter.translate(0, top);
            m_pCanvas->Render(painter, below);
            painter.restore();
            UpdateColorBar(); // the scale of the path just drawn, not of the last one shown
            if (m_pCanvas->LastPath().bScale) {
                // The scale over the picture's foot.
                const int h = m_pColorBar->sizeHint().height();
                m_pColorBar->Paint(painter, QRect(0, size.height() - h, size.width(), h));
            }
        },
        strError);
}

void CView3DDlg::OnSavePicture() {
    const QString name = QStringLiteral("view3d-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString path = Prompts().SaveFileName(
        this, name, LoadResString(IDS_ANALYSIS_PICTURE_FILTER), QStringLiteral("png"));
    // An empty path means no file was chosen, which is no failure and gets no message.
    if (path.isEmpty()) {
        return;
    }
    QString error;
    // The empty size asks for the canvas's size as it is now.
    if (!SavePicture(path, QSize(), error)) {
        qCWarning(lcUi) << "picture not saved to" << path << ":" << error;
        ResMessageBoxText(this, ResFormat(IDS_ANALYSIS_SAVE_FAILED, path, error));
        return;
    }
    m_pStatus->setText(ResFormat(IDS_ANALYSIS_PICTURE_SAVED, path));
}
