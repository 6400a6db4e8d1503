// SPDX-License-Identifier: GPL-3.0-or-later
#include "KestraceDlg.h"

#include "display/TrailSetting.h"
#include "platform/win/GroupFrame.h"
#include "platform/win/PostMessage.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/Images.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <arpa/inet.h>
#include <iterator>

CKestraceDlg::CKestraceDlg(QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_KESTRACE_DIALOG), pParent) {
    m_hIcon = QIcon(QPixmap::fromImage(LoadResImage(IDR_MAINFRAME)));
    // 192.168.1.10 in network byte order: the bytes C0 A8 01 0A in memory.
    m_serialInfo.dwIPAddress = std::int32_t(htonl(0xC0A8010Au));
    // The chart and the grid take the places the template keeps for them. The chart is the
    // template's first tab stop.
    m_chartCtrl.setFocusPolicy(Qt::StrongFocus);
    ReplaceDlgItem(IDC_CHART, &m_chartCtrl);
    ReplaceDlgItem(IDC_GRID_CHANNEL, &m_gridChannel);
    m_comboPlane = Item<QComboBox>(IDC_COMBO_PLANE);
    ConnectMessageMap();
    PlaceOnScreen();
}

CKestraceDlg::~CKestraceDlg() {
    qApp->removeEventFilter(this);
    m_thread.Stop();
    CloseJournal();
}

void CKestraceDlg::ConnectMessageMap() {
    auto button = [this](int id, void (CKestraceDlg::*handler)()) {
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    button(IDC_RUN, &CKestraceDlg::OnBnClickedRun);
    button(IDC_COMMUNICATE, &CKestraceDlg::OnBnClickedCommunicate);
    button(IDC_WRITE, &CKestraceDlg::OnBnClickedWrite);
    button(IDC_CLEAR_TRACK, &CKestraceDlg::OnBnClickedClearTrack);
    button(IDC_RESET_RANGE, &CKestraceDlg::OnBnClickedResetRange);
    button(IDC_EXPORT, &CKestraceDlg::OnBnClickedExport);
    button(IDC_IMPORT, &CKestraceDlg::OnBnClickedImport);
    for (int id : {IDC_CHECK_AUTO_ADJUST, IDC_CHECK_EQUAL_SCALE}) {
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this,
                [this] { OnBnClickedAxisOption(); });
    }
    connect(Item<QComboBox>(IDC_COMBO_PLANE), qOverload<int>(&QComboBox::activated), this,
            [this] { OnSelchangePlane(); });
    Item<QLineEdit>(IDC_EDIT_PERIOD)->installEventFilter(this); // focus lost: OnEnKillfocusPeriod
    // The grid's events.
    connect(&m_gridChannel, &CVSFlexGrid::Click, this, [this] { OnClickChannelGrid(); });
    connect(&m_gridChannel, &CVSFlexGrid::DblClick, this, [this] { OnDblClickChannelGrid(); });
    connect(&m_gridChannel, &CVSFlexGrid::BeforeEdit, this,
            [this](int row, int col, bool* cancel) { OnBeforeEditChannelGrid(row, col, cancel); });
    connect(&m_gridChannel, &CVSFlexGrid::AfterEdit, this,
            [this](int row, int col) { OnAfterEditChannelGrid(row, col); });
    // Enter is filtered before any control sees it, as the dialog's key pre-translation does.
    qApp->installEventFilter(this);
}

void CKestraceDlg::OnInitDialog() {
    // 1. Controls take the members' values (the base dialog's data exchange).
    UpdateData(false);
    // 2. Icon.
    setWindowIcon(m_hIcon);
    m_triggerSetup = LoadTriggerSetup(); // the application's settings, not the state file
    // 3. The window menu: Linux window managers keep the title-bar menu to themselves, so the
    // same items open from a right click on the dialog and from a small menu button.
    m_pMenuButton = new QToolButton(this);
    m_pMenuButton->setText(QStringLiteral("\u2261"));
    m_pMenuButton->setAutoRaise(true);
    m_pMenuButton->setFocusPolicy(Qt::NoFocus); // the window menu is no tab stop
    m_pMenuButton->setToolTip(
        LoadResString(IDS_MENU_LANGUAGE).remove(QLatin1Char('&')) + QStringLiteral(", ") +
        LoadResString(IDS_MENU_TRACK_COLOR).remove(QLatin1Char('&')) + QStringLiteral(", ") +
        LoadResString(IDS_MENU_ANALYSIS).remove(QLatin1Char('&')));
    connect(m_pMenuButton, &QToolButton::clicked, this, [this] {
        ShowSystemMenu(m_pMenuButton->mapToGlobal(QPoint(0, m_pMenuButton->height())));
    });
    // 4. Protocol.
    CCommunicater::SetProtocal(&m_eProtocol);
    // 5. Caption.
    setWindowTitle(QStringLiteral("NORVAK-") + LoadResString(IDS_APP_CAPTION));
    // 6. Right margin: from the Run button's left edge to the window's right edge.
    const QRect frame = frameGeometry();
    m_nRightMargin = frame.x() + frame.width() - GetDlgItem(IDC_RUN)->mapToGlobal(QPoint(0, 0)).x();
    m_pMenuButton->setGeometry(width() - 18, height() - 15, 16, 14);
    m_pMenuButton->show();
    // 7. Tooltip over the chart.
    m_toolTip.AddTool(&m_chartCtrl);
    m_toolTip.SetMaxTipWidth(200);
    // 8. Planes.
    for (const char* name : kPlaneNames) {
        m_comboPlane->addItem(QString::fromLatin1(name));
    }
    // 9, 10.
    InitDefaultChannels();
    InitChannelGrid();
    InitChart();
    ApplyPlane();
    FillChannelGrid();
    // 11.
    UpdateData(false);
    // 12. The state file loads once start-up has returned.
    PostMessage(this, WM_MONITOR_NOTIFY, NOTIFY_STATUS, STATUS_LOAD_STATE);
    // 13. The first tab stop, the chart, takes the focus.
    m_chartCtrl.setFocus();
    m_bInitialised = true;
}

void CKestraceDlg::showEvent(QShowEvent* e) {
    CTemplateDialog::showEvent(e);
    if (!m_bInitialised) {
        OnInitDialog();
    }
}

bool CKestraceDlg::UpdateData(bool bSaveAndValidate) {
    auto* period = Item<QLineEdit>(IDC_EDIT_PERIOD);
    auto* autoAdjust = Item<QCheckBox>(IDC_CHECK_AUTO_ADJUST);
    auto* equalScale = Item<QCheckBox>(IDC_CHECK_EQUAL_SCALE);
    auto* address = Item<QLineEdit>(IDC_EDIT_ADDRESS);
    auto* value = Item<QLineEdit>(IDC_EDIT_VALUE);
    auto* type = Item<QComboBox>(IDC_COMBO_TYPE);
    if (!bSaveAndValidate) {
        period->setText(QString::number(m_nPeriod));
        autoAdjust->setChecked(m_bAutoAdjust != 0);
        equalScale->setChecked(m_bEqualScale != 0);
        address->setText(m_strAddress);
        value->setText(m_strValue);
        type->setCurrentIndex(m_nTypeIndex);
        m_comboPlane->setCurrentIndex(m_nPlane);
        return true;
    }
    bool ok = false;
    const std::uint32_t periodValue = period->text().trimmed().toUInt(&ok);
    if (!ok) {
        // An unsigned number is required: the edit gets the focus back and nothing is taken.
        period->setFocus();
        period->selectAll();
        return false;
    }
    m_nPeriod = periodValue;
    m_bAutoAdjust = autoAdjust->isChecked() ? 1 : 0;
    m_bEqualScale = equalScale->isChecked() ? 1 : 0;
    m_strAddress = address->text();
    m_strValue = value->text();
    m_nTypeIndex = type->currentIndex();
    m_nPlane = m_comboPlane->currentIndex();
    return true;
}

bool CKestraceDlg::event(QEvent* e) {
    if (e->type() == CPostedMessage::EventType()) {
        AcquirePostedMessages();
        const auto* message = static_cast<CPostedMessage*>(e);
        if (message->m_nMessage == WM_MONITOR_NOTIFY) {
            OnMonitorNotify(message->m_wParam, message->m_lParam);
        }
        return true;
    }
    return CTemplateDialog::event(e);
}

bool CKestraceDlg::PreTranslateKey(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) {
        return false;
    }
    if (m_gridChannel.IsEditing() && m_gridChannel.isAncestorOf(widget)) {
        return false; // Enter commits the grid's in-place edit
    }
    if (widget == GetDlgItem(IDC_EDIT_VALUE)) {
        OnBnClickedWrite();
    }
    return true; // Enter neither closes the dialog nor presses a button
}

bool CKestraceDlg::eventFilter(QObject* watched, QEvent* e) {
    AcquirePostedMessages(); // this filter sees posted messages first
    if (PreTranslateKey(watched, e)) {
        return true;
    }
    if (watched == GetDlgItem(IDC_EDIT_PERIOD) && e->type() == QEvent::FocusOut) {
        OnEnKillfocusPeriod();
    }
    return CTemplateDialog::eventFilter(watched, e);
}

void CKestraceDlg::contextMenuEvent(QContextMenuEvent* e) {
    // Only the dialog's free area (group frames and labels count as free, as they take no
    // input) opens the window menu; a control's own right click stays the control's.
    QWidget* under = childAt(e->pos());
    if (under && !dynamic_cast<CGroupFrame*>(under) && !dynamic_cast<QLabel*>(under)) {
        e->ignore();
        return;
    }
    ShowSystemMenu(e->globalPos());
}

void CKestraceDlg::ShowSystemMenu(const QPoint& globalPos) {
    const QString language = LoadResString(IDS_MENU_LANGUAGE);
    const QString color = LoadResString(IDS_MENU_TRACK_COLOR);
    const QString analysis = LoadResString(IDS_MENU_ANALYSIS);
    QMenu menu(this);
    if (!language.isEmpty() || !color.isEmpty()) {
        menu.addSeparator();
    }
    if (!language.isEmpty()) {
        menu.addAction(language)->setData(SYSCMD_LANGUAGE);
    }
    if (!color.isEmpty()) {
        menu.addAction(color)->setData(SYSCMD_TRACK_COLOR);
    }
    menu.addAction(analysis)->setData(SYSCMD_ANALYSIS);
    menu.addAction(LoadResString(IDS_MENU_TIMEVIEW))->setData(SYSCMD_TIME_VIEW);
    menu.addAction(LoadResString(IDS_MENU_VIEW3D))->setData(SYSCMD_VIEW3D);
    QAction* trigger = menu.addAction(LoadResString(IDS_MENU_TRIGGER));
    trigger->setData(SYSCMD_TRIGGER);
    trigger->setEnabled(!m_bRunning); // a run keeps the trigger it was armed with
    QMenu* trail = menu.addMenu(LoadResString(IDS_MENU_TRAIL));
    for (std::size_t i = 0; i < std::size(kTrailChoices); ++i) {
        const int seconds = kTrailChoices[i];
        QAction* action = trail->addAction(seconds == 0 ? LoadResString(IDS_TRAIL_OFF)
                                                        : ResFormat(IDS_TRAIL_LAST, seconds));
        action->setCheckable(true);
        action->setChecked(seconds == m_nTrailSeconds && m_nFadeSeconds == 0);
        action->setData(SYSCMD_TRAIL + int(i));
    }
    trail->addSeparator();
    for (std::size_t i = 0; i < std::size(kFadeChoices); ++i) {
        QAction* action = trail->addAction(ResFormat(IDS_TRAIL_FADE, kFadeChoices[i]));
        action->setCheckable(true);
        action->setChecked(kFadeChoices[i] == m_nFadeSeconds);
        action->setData(SYSCMD_FADE + int(i));
    }
    if (QAction* chosen = menu.exec(globalPos)) {
        OnSysCommand(chosen->data().toInt());
    }
}

void CKestraceDlg::OnSysCommand(int nId) {
    if (nId == SYSCMD_LANGUAGE) {
        OnLanguage();
    } else if (nId == SYSCMD_TRACK_COLOR) {
        OnTrackColor();
    } else if (nId == SYSCMD_ANALYSIS) {
        OnAnalysis();
    } else if (nId == SYSCMD_TIME_VIEW) {
        OnTimeView();
    } else if (nId == SYSCMD_VIEW3D) {
        OnView3D();
    } else if (nId == SYSCMD_TRIGGER && !m_bRunning) {
        OnTrigger();
    } else if (nId >= SYSCMD_TRAIL && nId < SYSCMD_TRAIL + int(std::size(kTrailChoices))) {
        SetFade(0);
        SetTrail(kTrailChoices[nId - SYSCMD_TRAIL]);
        SaveTrailSeconds(m_nTrailSeconds);
        SaveFadeSeconds(0);
    } else if (nId >= SYSCMD_FADE && nId < SYSCMD_FADE + int(std::size(kFadeChoices))) {
        SetTrail(0);
        SetFade(kFadeChoices[nId - SYSCMD_FADE]);
        SaveTrailSeconds(0);
        SaveFadeSeconds(m_nFadeSeconds);
    }
}

void CKestraceDlg::OnCancel() {
    if (m_thread.Stop()) {
        m_gridChannel.CommitEdit();
        DecodeRestOfRun(); // the state file keeps what the PLC has already delivered
        CTemplateDialog::OnCancel();
        CloseOwnWindows();
    }
}
