// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window. It owns all state of the system; its member functions are defined here in
// ui/main/, a file per concern (KestraceDlgChart.cpp, KestraceDlgSampling.cpp, ...), and call on
// the subsystems' logic, which knows nothing of windows.

#include "acquisition/CustomThread.h"
#include "acquisition/DataModel.h"
#include "acquisition/LinkFaultSlot.h"
#include "acquisition/RunEngine.h"
#include "acquisition/SampleHandover.h"
#include "acquisition/Track.h"
#include "acquisition/TrackPlane.h"
#include "acquisition/Trigger.h"
#include "acquisition/TriggerSetup.h"
#include "display/ChartCustomAxisX.h"
#include "display/TrackColumns.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/BlockArray.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/grid/VSFlexGrid.h"
#include "platform/win/TemplateDialog.h"
#include "platform/win/ToolTipCtrl.h"
#include "storage/JournalFormat.h"
#include "storage/JournalWriter.h"
#include "storage/StateDocument.h"
#include "ui/common/CursorMarks.h"
#include "ui/resources/Resource.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class CAnalysisDlg;
class CTimeViewDlg;
class CView3DDlg;
class CProgress;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;

// Commands of the window menu.
inline constexpr int SYSCMD_LANGUAGE = 0x20;
inline constexpr int SYSCMD_TRACK_COLOR = 0x21;
inline constexpr int SYSCMD_ANALYSIS = 0x22;
inline constexpr int SYSCMD_TIME_VIEW = 0x23;
inline constexpr int SYSCMD_TRIGGER = 0x24;
inline constexpr int SYSCMD_VIEW3D = 0x25;
inline constexpr int SYSCMD_TRAIL = 0x30; // + the choice's place in kTrailChoices
inline constexpr int SYSCMD_FADE = 0x38;  // + the choice's place in kFadeChoices

class CKestraceDlg : public CTemplateDialog {
public:
    explicit CKestraceDlg(QWidget* pParent = nullptr);
    ~CKestraceDlg() override;

    // Start-up, data exchange, window messages (KestraceDlg.cpp).
    void OnInitDialog();
    bool UpdateData(bool bSaveAndValidate = true);
    void OnSysCommand(int nId);
    void OnCancel() override;
    void ShowSystemMenu(const QPoint& globalPos);

    // Layout (KestraceDlgLayout.cpp).
    void OnSize();

    // Chart and planes (KestraceDlgChart.cpp).
    void InitChart();
    void ApplyPlane();
    void UpdateAxisTitles();
    void OnSelchangePlane();
    void ClearTrackSeries();
    void TrimTrackSeries(int nCount);
    void ClearTrack();
    void OnBnClickedClearTrack();
    void OnTrackColor();
    static void OnChartMouseMove(void* pUser);
    void UpdateTrackTip();

    // Axis ranges (KestraceDlgRange.cpp).
    void UpdateAxisRange(bool bResetIfNoData);
    void ResetAxisRange();
    void OnBnClickedResetRange();
    void OnBnClickedAxisOption();

    // Sampling (KestraceDlgSampling.cpp, KestraceDlgDecode.cpp).
    void InitDefaultChannels();
    void OnBnClickedRun();
    void OnEnKillfocusPeriod();
    void UpdateRunControls(bool bRunning);
    // False, with a message naming the channel, when a channel is of the other link family.
    bool ChannelsFitTheLink();
    QString ChannelAxisName(int nChannel) const; // "Axis X" for channel 0
    void OnMonitorNotify(std::intptr_t wParam, std::intptr_t lParam);
    static unsigned ThreadProc(CCustomThread::tagBlock* pBlock);
    int PollOnce();
    void DecodeReadyBuffer();
    // After the worker has ended: decodes what it received but had not handed over yet.
    void DecodeRestOfRun();
    bool TrimTrack(); // true when the oldest points were dropped

    // Channel table (KestraceDlgGrid.cpp).
    void InitChannelGrid();
    void FillChannelGrid();
    void ResizeChannelColumns();
    void OnClickChannelGrid();
    void OnDblClickChannelGrid();
    void OnBeforeEditChannelGrid(int nRow, int nCol, bool* pCancel);
    void OnAfterEditChannelGrid(int nRow, int nCol);

    // State file and exchange (KestraceDlgState.cpp, KestraceDlgExchange.cpp).
    int SaveState(const QString& strPath);
    // Why the last save or load failed: the path, what failed and the system's reason.
    const tagStorageFault& LastStorageFault() const { return m_storageFault; }
    int LoadState(const QString& strPath);
    // The members the state file keeps, and back.
    tagStateFields StateFields() const;
    void ApplyStateFields(const tagStateFields& fields);
    // What a state file held, into the dialog: the set-up, the track (swapped in), the link.
    void ApplyLoadedState(const tagStateFields& fields, CTrackStore& track,
                          const CRunPeriods& periods);
    static QString StateFilePath();
    void OnBnClickedExport();
    void OnBnClickedImport();
    // Nonzero on success; *pCancelled tells a cancel by the user from a failure.
    // *pFault: the path, what failed and why.
    int ExportCsv(const QString& strPath, bool* pCancelled = nullptr,
                  tagStorageFault* pFault = nullptr);
    int ImportCsv(const QString& strPath, bool* pCancelled = nullptr,
                  tagStorageFault* pFault = nullptr);

    // Crash-safe state (KestraceDlgJournal.cpp): what changed since the state file was saved.
    static QString JournalPath();
    // At Run: the track's next points at the run's period, and the journal told so with the
    // channels.
    void BeginRunRecords(double dPeriodMs);
    void JournalBuffer(); // after a buffer has decoded: its points, in one record
    void JournalFields(); // the set-up, when it changed
    void JournalClear();  // the track was emptied
    void JournalTrack();  // the track was replaced (import)
    // At start-up, after the state file of this version has loaded: the journal it left is
    // applied and saved, and the journal goes on.
    void RecoverJournal(const tagFileIdentity& base);
    void CloseJournal(); // at the end: removed when nothing was recorded since the save
    void KeepDamagedStateFile(const QString& strPath);
    // Points of the track that are neither in the state file nor in the journal: they would
    // be lost with the process (KestraceDlgUnsaved.cpp). 0 while the journal keeps up.
    std::uint64_t PointsNotOnDisk() const;
    // After the state file could not be saved at the end: tells the user, and while points
    // are not on disk, offers to save them elsewhere until they are saved or discarded.
    void KeepUnsavedTrack();
    // Either format by the name, as Export Data writes it; *pCancelled when the user stopped it.
    int SaveTrackAs(const QString& strPath, tagStorageFault& fault, bool* pCancelled = nullptr);

    // Link (KestraceDlgLink.cpp).
    void OnBnClickedWrite();
    int DoWriteElem();
    void LogRunEnd();
    void OnBnClickedCommunicate();
    // The link type and settings to the link library, with a Modbus link's own settings.
    void HandLinkToLibrary();

    // The language switch (KestraceDlgLanguage.cpp).
    void OnLanguage();

    // The analysis window (KestraceDlgAnalysis.cpp).
    void OnAnalysis();
    CAnalysisDlg* AnalysisWindow() const;

    // The time view (KestraceDlgTimeView.cpp): opened from the window menu; its cursors are
    // marked on the chart and in the analysis window, the tooltip's point is its hover cursor.
    void OnTimeView();
    CTimeViewDlg* TimeViewWindow() const;
    void OnView3D();
    CView3DDlg* View3DWindow() const;
    const CCursorMarks& CursorMarks() const { return m_cursorMarks; }

    // The trigger (KestraceDlgTrigger.cpp): set up from the window menu, kept in the
    // settings; at Run it holds the samples back until it fires.
    void OnTrigger();
    const tagTriggerSetup& TriggerSetup() const { return m_triggerSetup; }
    void SetTriggerSetup(const tagTriggerSetup& setup); // and keeps it in the settings
    // The track positions of the trigger samples captured into this track.
    const std::vector<std::size_t>& TriggerMarks();
    // Each one's number among the captures of its Run, as the chart's corner counts them.
    const std::vector<int>& TriggerNumbers() {
        TriggerMarks();
        return m_triggerNumbers;
    }
    // "Armed", "Triggered n", ... on the chart's corner; empty when hidden.
    QString TriggerStateText() const;

    // What the window holds, for the application, the tests and the benchmarks.
    bool IsRunning() const { return m_bRunning != 0; }
    bool IsWorkerRunning() const { return m_thread.IsRunning(); }
    bool IsWritePending() const { return m_bWritePending.load(std::memory_order_acquire) != 0; }
    CTrack& Track() { return m_arrTrack; }
    const CTrack& Track() const { return m_arrTrack; }
    // The period the whole track was taken at, ms; 0 unknown or differing between runs.
    double TrackPeriodMs() const;
    const CRunPeriods& TrackPeriods() const { return m_arrTrack.Periods(); }
    // How many seconds the chart shows (0 every point), kept in the settings.
    void SetTrail(int nSeconds);
    int TrailSeconds() const { return m_nTrailSeconds; }
    // Every point, the older ones paler with this tau in seconds (0 none); kept in the settings.
    void SetFade(int nTauSeconds);
    int FadeSeconds() const { return m_nFadeSeconds; }
    std::vector<tagOscilloElem>& Channels() { return m_oscilloSetting.arrElems; }
    CSampleHandover& Handover() { return m_handover; }
    CChartCtrl& Chart() { return m_chartCtrl; }
    const std::vector<CChartLineSerie*>& PlaneSeries() const { return m_arrSeries; }
    CChartCustomAxisX* AxisBottom() const { return m_pAxisBottom; }
    CChartCustomAxisX* AxisLeft() const { return m_pAxisLeft; }
    CVSFlexGrid& ChannelGrid() { return m_gridChannel; }
    QComboBox* PlaneCombo() const { return m_comboPlane; }
    const QString& LastTip() const { return m_strLastTip; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class CJournalTarget;
    TrackBatchLoaded LoadProgress();
    void OpenJournal();
    void RestartJournal();
    bool MarkJournalBase(const tagFileIdentity& base);
    void ReportJournalFailure(int nErrno, const char* pszCall);
    void ReportJournalNotOpened(int nErrno);
    void ShowNotOnDisk(); // the count over the chart's top left corner, while there is one
    void PlaceNotOnDisk();
    bool SetJournalAside(const QString& strWhy); // false: it could not be moved
    void CheckJournal();                         // a failure of the journal's thread is told once

    void ConnectMessageMap();
    void AlignToRight(int nId, int nScreenX);
    bool PreTranslateKey(QObject* watched, QEvent* e);

    bool m_bInitialised = false;
    QToolButton* m_pMenuButton = nullptr;
    CProgress* m_pLoadProgress = nullptr;     // shown while an import loads a state file
    std::function<bool(qint64)> m_fnSaveStep; // progress of an export in the state format
    // Windows of their own (not kept above this one, minimised alone), made when first opened
    // (KestraceDlgWindows.cpp).
    QPointer<CAnalysisDlg> m_pAnalysis;
    QPointer<CTimeViewDlg> m_pTimeView;
    QPointer<CView3DDlg> m_pView3D;
    void PlaceOnScreen();                   // this window's first place: its frame on the screen
    void PlaceBesideMain(QWidget* pWindow); // beside this one, as it first opens
    void BringUp(QWidget* pWindow);         // shown, not minimised, over the others, active
    void CloseOwnWindows();
    void UpdateCursorMarks();
    void SetHover(std::optional<std::size_t> position);
    void ArmTrigger(double dPeriodMs);
    void NoteCaptures(); // after a buffer: marks, state, and the end of a Single run
    void EndTrigger();   // the run has ended
    void ShowTriggerState(const QString& strText, bool bArmed);
    void ShiftTriggerMarks(std::size_t nRemoved);
    void ShowTriggerMarks(); // on the chart, each numbered within its Run
    void PlaceTriggerState();
    // The time view's cursors, none while it has none on this track.
    CursorPositions TimeViewCursors() const;

    // --- State. Released in reverse order: the worker (m_thread) ends before the buffers, the
    // track and everything else it touches. [worker] marks what the sampling worker reads or
    // writes while a run is active; everything else belongs to the dialog thread alone.

    friend struct CKestraceDlgTestPeer; // the tests' way to states no control can reach

    // The window's controls and what the chart owns.
    CChartCtrl m_chartCtrl;
    CVSFlexGrid m_gridChannel;
    QComboBox* m_comboPlane = nullptr;
    QIcon m_hIcon;
    CChartCustomAxisX* m_pAxisBottom = nullptr; // owned by the chart
    CChartCustomAxisX* m_pAxisLeft = nullptr;   // owned by the chart
    std::vector<CChartLineSerie*> m_arrSeries;  // owned by the chart, one per plane
    CCursorMarks m_cursorMarks;                 // the time view's cursors on the path
    QImage m_varGearPicture;
    CToolTipCtrl m_toolTip;
    QString m_strLastTip;

    // Bound to the controls by UpdateData.
    std::uint32_t m_nPeriod = 20;
    int m_bAutoAdjust = 1;
    int m_bEqualScale = 0;
    QString m_strAddress;
    QString m_strValue;
    int m_nTypeIndex = 1;
    int m_nPlane = PLANE_XY;

    // Set-up kept in the state file.
    double m_dAxisRange[6] = {-10000.0, -10000.0, -10000.0, 10000.0, 10000.0, 10000.0};
    COLORREF m_crTrack = MakeColorRef(255, 128, 0);
    tagSerialInfo m_serialInfo;
    EnumProtocalType m_eProtocol = PROTOCAL_DEFAULT;
    int m_nInterface = INTERFACE_SERIAL;
    int m_bMaximized = 0;
    int m_nRightMargin = 0;

    // Sampling.
    int m_bRunning = 0;
    tagOscilloSetting m_oscilloSetting; // the channel list lives here
    CRunEngine m_runEngine;             // [worker] polls and paces through it
    CSampleHandover m_handover;         // [worker] fills and hands over buffers
    CTrack m_arrTrack;                  // the points, their extents and revision
    int m_nTrailSeconds = 0;
    int m_nFadeSeconds = 0;
    CTrackColumns m_trackColumns{m_arrTrack}; // what the six series show of it
    tagTriggerSetup m_triggerSetup;
    bool m_bTriggerSetHere = false;      // set in this session, not kept from an earlier one
    std::optional<CTrigger> m_trigger;   // the run's, when it has one
    std::vector<tagTrackItem> m_decoded; // a buffer's samples on their way to the trigger
    std::size_t m_nCapturesSeen = 0;
    std::vector<std::size_t> m_triggerAt; // in the track of this revision
    std::vector<int> m_triggerNumbers;    // each one's capture within its Run: 1, 2, ...
    std::uint64_t m_nTriggerRevision = 0;
    QLabel* m_pTriggerState = nullptr;
    bool m_bTriggerStateArmed = false; // its colour

    // The element write in progress; the worker performs it while a run is active.
    QString m_strWriteAddr;                            // [worker]
    QString m_strWriteValue;                           // [worker]
    EnumGCMDataType m_nWriteType = EnumGCMDataType(0); // [worker]
    int m_bWriting = 0;
    std::atomic<int> m_bWritePending{0}; // [worker] passes the three fields above to it

    CCustomThread m_thread; // [worker] its stop word

    // What changed since the state file was saved.
    struct tagJournalState {
        kestrace::journal::JournalWriter writer; // [its own thread]
        std::vector<std::uint8_t> fields;        // the set-up it holds last
        std::vector<std::uint8_t> record;        // the buffer being decoded
        bool bChecked = false;                   // for one left by an earlier session
        bool bFresh = false;                     // begun after the last save
        bool bSaveAfterTrim = false;             // keeps the journal within the track's size
        std::uint64_t nUnjournaled = 0;          // points taken while no journal was open
        bool bOldInPlace = false; // one that could not be merged nor moved: never replaced
    } m_journal;
    QTimer* m_pJournalWatch = nullptr;
    QLabel* m_pNotOnDisk = nullptr;
    tagStorageFault m_storageFault;

    // Why the last poll or write failed, kept for the message shown when the notice arrives.
    CLinkFaultSlot m_faultRead;  // [worker]
    CLinkFaultSlot m_faultWrite; // [worker]
};
