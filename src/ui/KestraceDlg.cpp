#include "KestraceDlg.h"

#include "platform/win/PostMessage.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/Images.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <arpa/inet.h>

namespace {

const char* const kPlaneNames[PLANE_COUNT] = {"XY", "XZ", "YX", "YZ", "ZX", "ZY"};

} // namespace

CKestraceDlg::CKestraceDlg(QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_KESTRACE_DIALOG), pParent) {
    m_hIcon = QIcon(QPixmap::fromImage(LoadResImage(IDR_MAINFRAME)));
    // 192.168.1.10 in network byte order: the bytes C0 A8 01 0A in memory.
    m_serialInfo.dwIPAddress = std::int32_t(htonl(0xC0A8010Au));
    // The chart and the grid take the places the template keeps for them.
    ReplaceDlgItem(1000, &m_chartCtrl);
    ReplaceDlgItem(1740, &m_gridChannel);
    m_comboPlane = Item<QComboBox>(1025);
    ConnectMessageMap();
}

CKestraceDlg::~CKestraceDlg() {
    qApp->removeEventFilter(this);
    m_thread.Stop();
}

void CKestraceDlg::ConnectMessageMap() {
    auto button = [this](int id, void (CKestraceDlg::*handler)()) {
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    button(1007, &CKestraceDlg::OnBnClickedRun);
    button(1001, &CKestraceDlg::OnBnClickedCommunicate);
    button(1003, &CKestraceDlg::OnBnClickedWrite);
    button(1009, &CKestraceDlg::OnBnClickedClearTrack);
    button(1020, &CKestraceDlg::OnBnClickedResetRange);
    button(1013, &CKestraceDlg::OnBnClickedExport);
    button(1014, &CKestraceDlg::OnBnClickedImport);
    for (int id : {1018, 1019}) {
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this,
                [this] { OnBnClickedAxisOption(); });
    }
    connect(Item<QComboBox>(1025), qOverload<int>(&QComboBox::activated), this,
            [this] { OnSelchangePlane(); });
    Item<QLineEdit>(1016)->installEventFilter(this); // focus lost: OnEnKillfocusPeriod
    // Enter is filtered before any control sees it, as the dialog's key pre-translation does.
    qApp->installEventFilter(this);
}

void CKestraceDlg::OnInitDialog() {
    // 1. Controls take the members' values (the base dialog's data exchange).
    UpdateData(false);
    // 2. Icon.
    setWindowIcon(m_hIcon);
    // 3. The window menu: Linux window managers keep the title-bar menu to themselves, so the
    // same items open from a right click on the dialog and from a small menu button.
    m_pMenuButton = new QToolButton(this);
    m_pMenuButton->setText(QStringLiteral("\u2261"));
    m_pMenuButton->setAutoRaise(true);
    m_pMenuButton->setToolTip(LoadResString(129).remove(QLatin1Char('&')) + QStringLiteral(", ") +
                              LoadResString(159).remove(QLatin1Char('&')));
    connect(m_pMenuButton, &QToolButton::clicked, this, [this] {
        ShowSystemMenu(m_pMenuButton->mapToGlobal(QPoint(0, m_pMenuButton->height())));
    });
    // 4. Protocol.
    CCommunicater::SetProtocal(&m_eProtocol);
    // 5. Caption.
    setWindowTitle(QStringLiteral("NORVAK-") + LoadResString(130));
    // 6. Right margin: from the Run button's left edge to the window's right edge.
    const QRect frame = frameGeometry();
    m_nRightMargin = frame.x() + frame.width() - GetDlgItem(1007)->mapToGlobal(QPoint(0, 0)).x();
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
    m_bInitialised = true;
}

void CKestraceDlg::showEvent(QShowEvent* e) {
    CTemplateDialog::showEvent(e);
    if (!m_bInitialised) {
        OnInitDialog();
    }
}

bool CKestraceDlg::UpdateData(bool bSaveAndValidate) {
    auto* period = Item<QLineEdit>(1016);
    auto* autoAdjust = Item<QCheckBox>(1018);
    auto* equalScale = Item<QCheckBox>(1019);
    auto* address = Item<QLineEdit>(1012);
    auto* value = Item<QLineEdit>(1011);
    auto* type = Item<QComboBox>(1006);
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
    if (widget == GetDlgItem(1011)) {
        OnBnClickedWrite();
    }
    return true; // Enter neither closes the dialog nor presses a button
}

bool CKestraceDlg::eventFilter(QObject* watched, QEvent* e) {
    AcquirePostedMessages(); // this filter sees posted messages first
    if (PreTranslateKey(watched, e)) {
        return true;
    }
    if (watched == GetDlgItem(1016) && e->type() == QEvent::FocusOut) {
        OnEnKillfocusPeriod();
    }
    return CTemplateDialog::eventFilter(watched, e);
}

void CKestraceDlg::contextMenuEvent(QContextMenuEvent* e) {
    ShowSystemMenu(e->globalPos());
}

void CKestraceDlg::ShowSystemMenu(const QPoint& globalPos) {
    const QString language = LoadResString(129);
    const QString color = LoadResString(159);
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
    if (QAction* chosen = menu.exec(globalPos)) {
        OnSysCommand(chosen->data().toInt());
    }
}

void CKestraceDlg::OnSysCommand(int nId) {
    if (nId == SYSCMD_LANGUAGE) {
        OnLanguage();
    } else if (nId == SYSCMD_TRACK_COLOR) {
        OnTrackColor();
    }
}

void CKestraceDlg::OnCancel() {
    if (m_thread.Stop()) {
        CTemplateDialog::OnCancel();
    }
}
