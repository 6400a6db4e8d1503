// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling: the channels, the Run/Stop button, the period edit, the worker's polling step with
// the double-buffer handover, and the notifications the worker posts.

#include "ui/main/KestraceDlg.h"

#include "lib/communicater/protocol/Messages.h"
#include "lib/support/LogCategories.h"
#include "link/ChannelFamily.h"
#include "platform/win/PostMessage.h"
#include "platform/win/WaitCursor.h"
#include "ui/LinkFaultText.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QPushButton>
#include <utility>

void CKestraceDlg::InitDefaultChannels() {
    m_oscilloSetting.arrElems.clear();
    for (const char* name : {"D0", "D1", "D2"}) {
        m_oscilloSetting.arrElems.push_back(
            tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
}

void CKestraceDlg::OnBnClickedRun() {
    CWaitCursor wait;
    if (!m_thread.Stop()) {
        return; // a stop is already waiting further up the stack
    }
    DecodeRestOfRun();
    if (m_oscilloSetting.arrElems.empty()) {
        ResMessageBox(this, IDS_NO_CHANNEL);
        return;
    }
    m_bWritePending.store(0, std::memory_order_release);

    if (m_bRunning) {
        m_bRunning = 0;
        m_runEngine.End(m_oscilloSetting);
        EndTrigger();
        UpdateRunControls(false);
        LogRunEnd();
        return;
    }

    m_gridChannel.CommitEdit(); // no range edit stays open while sampling
    if (!ChannelsFitTheLink()) {
        return;
    }
    if (!m_runEngine.Begin(m_oscilloSetting, m_nPeriod, m_nInterface == INTERFACE_SERIAL)) {
        const CRunEngine::tagRunFault& fault = m_runEngine.Fault();
        ResMessageBoxDetail(this,
                            fault.eStep == CRunEngine::EnumRunStep::SetChannels
                                ? IDS_SET_CHANNEL_FAILED
                                : IDS_RUN_COMMAND_FAILED,
                            LinkFaultText(fault.fault));
        return;
    }
    m_handover.Restart(m_runEngine.Types());
    if (m_runEngine.GrantedPeriodMs() != m_nPeriod) {
        m_nPeriod = m_runEngine.GrantedPeriodMs();
        UpdateData(false);
    }
    const double periodMs = m_oscilloSetting.wActualPeriod > 0
                                ? m_oscilloSetting.wActualPeriod / 8.0
                                : double(m_runEngine.GrantedPeriodMs());
    if (!m_triggerSetup.Fits(periodMs / 1000.0)) {
        // Refused before anything is made for it; the PLC's run ends with it.
        m_runEngine.End(m_oscilloSetting);
        ResMessageBoxText(this,
                          ResFormat(IDS_TRIGGER_TOO_LONG_AT_RUN, QString::number(periodMs, 'g', 6),
                                    QString::number(kMaxTriggerSamples)));
        return;
    }
    m_bRunning = 1;
    ArmTrigger(periodMs);
    BeginRunRecords(periodMs);
    qCInfo(lcSampling) << "run started:" << m_oscilloSetting.arrElems.size() << "channels every"
                       << m_oscilloSetting.wActualPeriod / 8.0 << "ms";
    // Without a thread the dialog still counts as running, and Stop works as usual.
    m_thread.Start(&CKestraceDlg::ThreadProc, this);
    UpdateRunControls(true);
    if (m_runEngine.PeriodTooShort()) {
        // Said once; the run goes on at the rate the link allows.
        const QString text = ResFormat(
            IDS_MODBUS_PERIOD_TOO_SHORT,
            QString::number(m_runEngine.HostTiming()->roundTripMs, 'f', 1), int(m_nPeriod));
        qCWarning(lcSampling).noquote() << text;
        ResMessageBoxText(this, text);
    }
}

bool CKestraceDlg::ChannelsFitTheLink() {
    QStringList names;
    for (const tagOscilloElem& elem : m_oscilloSetting.arrElems) {
        names << elem.strName;
    }
    const bool modbus = m_nInterface == INTERFACE_MODBUS;
    const int foreign = ForeignChannel(names, modbus);
    if (foreign < 0) {
        return true;
    }
    // Channels kept from a link of the other family: the device would only say "no such
    // channel"; name the channel and where it is changed.
    ResMessageBoxText(this, ResFormat(modbus ? IDS_CHANNEL_NOT_MODBUS : IDS_CHANNEL_MODBUS_ON_PLC,
                                      ChannelAxisName(foreign), names[foreign]));
    return false;
}

void CKestraceDlg::OnEnKillfocusPeriod() {
    UpdateData(true);
    if (m_nPeriod == 0) {
        m_nPeriod = 1;
        UpdateData(false);
    } else if (m_nPeriod > 200) {
        m_nPeriod = 200;
        UpdateData(false);
    }
}

void CKestraceDlg::UpdateRunControls(bool bRunning) {
    Item<QPushButton>(IDC_RUN)->setText(LoadResString(bRunning ? IDS_STOP : IDS_RUN));
    for (int id : {IDC_EDIT_PERIOD, IDC_COMMUNICATE, IDC_CLEAR_TRACK, IDC_EXPORT, IDC_IMPORT}) {
        GetDlgItem(id)->setEnabled(!bRunning);
    }
}

unsigned CKestraceDlg::ThreadProc(CCustomThread::tagBlock* pBlock) {
    if (pBlock->m_bStop.load(std::memory_order_acquire)) {
        return 0;
    }
    auto* dlg = static_cast<CKestraceDlg*>(pBlock->m_pOwner);
    while (dlg->PollOnce()) {
        if (pBlock->m_bStop.load(std::memory_order_acquire)) {
            return 0;
        }
    }
    PostMessage(dlg, WM_MONITOR_NOTIFY, NOTIFY_STATUS, STATUS_READ_FAILED);
    return 0;
}

int CKestraceDlg::PollOnce() {
    if (m_bWritePending.load(std::memory_order_acquire)) {
        if (!DoWriteElem()) {
            PostMessage(this, WM_MONITOR_NOTIFY, NOTIFY_STATUS, STATUS_WRITE_FAILED);
        }
        m_bWritePending.store(0, std::memory_order_release);
    }
    // Samples a failing call received before it failed stay in the buffer: the dialog decodes
    // them when the run ends.
    if (!m_runEngine.Poll(*m_handover.ReceiveBuffer(), this)) {
        m_faultRead.Keep(m_runEngine.Fault().fault);
        return 0;
    }
    if (m_handover.HandOver()) {
        PostMessage(this, WM_MONITOR_NOTIFY, NOTIFY_DATA, 0);
    }
    m_runEngine.Pace();
    return 1;
}

void CKestraceDlg::OnMonitorNotify(std::intptr_t wParam, std::intptr_t lParam) {
    if (wParam == NOTIFY_DATA) {
        DecodeReadyBuffer();
        return;
    }
    switch (lParam) {
    case STATUS_READ_FAILED:
        // A failure reported after the run has already ended is stale: it must not start one.
        if (m_bRunning) {
            const kestrace::link::LinkFault fault = m_faultRead.Take();
            QString detail = LinkFaultText(fault);
            if (fault.plcStatus == kestrace::protocol::ST_NOT_READY) {
                detail += QLatin1Char('\n') + LoadResString(IDS_OSCILLO_BUSY);
            }
            OnBnClickedRun();
            if (const std::uint64_t lost = CCommunicater::LostSamples()) {
                detail += QLatin1Char('\n') + ResFormat(IDS_SAMPLES_LOST, QString::number(lost));
            }
            ResMessageBoxDetail(this, IDS_READ_FAILED, detail);
        }
        break;
    case STATUS_WRITE_FAILED:
        ResMessageBoxDetail(this, IDS_WRITE_FAILED, LinkFaultText(m_faultWrite.Take()));
        break;
    case STATUS_LOAD_STATE: {
        CWaitCursor wait;
        const QString path = StateFilePath();
        // The journal follows this version of the file; a damaged one is kept aside.
        const tagFileIdentity base = FileIdentityOf(path);
        const int loaded = LoadState(path);
        ApplyPlane();
        FillChannelGrid();
        if (!loaded && base.bExists) {
            KeepDamagedStateFile(path);
        }
        RecoverJournal(base);
        break;
    }
    default:
        break;
    }
}

void CKestraceDlg::LogRunEnd() {
    const std::uint64_t lost = CCommunicater::LostSamples();
    if (lost > 0 && m_runEngine.HostTiming()) {
        qCWarning(lcSampling) << "run ended with" << m_arrTrack.GetSize() << "points;" << lost
                              << "ticks passed while the link was busy (gaps in the indexes)";
    } else if (lost > 0) {
        qCWarning(lcSampling) << "run ended with" << m_arrTrack.GetSize() << "points;" << lost
                              << "samples were dropped by the PLC before they could be read";
    } else {
        qCInfo(lcSampling) << "run ended with" << m_arrTrack.GetSize() << "points";
    }
}
