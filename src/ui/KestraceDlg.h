#pragma once
// The main window. It owns all state of the system; its member functions are defined in the
// folder of the subsystem they belong to (chart and ranges in display/, sampling in
// acquisition/, state file and exchange in storage/, element write and link settings in link/,
// the language switch in app/).

#include "acquisition/CustomThread.h"
#include "acquisition/DataModel.h"
#include "display/ChartCustomAxisX.h"
#include "lib/communicater/Communicater.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/grid/VSFlexGrid.h"
#include "platform/win/BlockArray.h"
#include "platform/win/TemplateDialog.h"
#include "platform/win/ToolTipCtrl.h"
#include "ui/resources/Resource.h"

#include <QIcon>
#include <QImage>
#include <atomic>
#include <cstdint>
#include <vector>

class CStateArchive;
class QComboBox;
class QToolButton;

// Display planes: the first letter names the horizontal coordinate, the second the vertical.
enum EnumPlane { PLANE_XY = 0, PLANE_XZ, PLANE_YX, PLANE_YZ, PLANE_ZX, PLANE_ZY, PLANE_COUNT };

// Commands of the window menu.
inline constexpr int SYSCMD_LANGUAGE = 0x20;
inline constexpr int SYSCMD_TRACK_COLOR = 0x21;

class CKestraceDlg : public CTemplateDialog {
public:
    explicit CKestraceDlg(QWidget* pParent = nullptr);
    ~CKestraceDlg() override;

    // Start-up, data exchange, window messages (ui/).
    void OnInitDialog();
    bool UpdateData(bool bSaveAndValidate = true);
    void OnSysCommand(int nId);
    void OnCancel() override;
    void ShowSystemMenu(const QPoint& globalPos);

    // Layout (ui/).
    void OnSize();

    // Chart and planes (display/).
    void InitChart();
    void ApplyPlane();
    void UpdateAxisTitles();
    void OnSelchangePlane();
    void AppendTrackPoint(double dX, double dY, double dZ);
    void ClearTrackSeries();
    void TrimTrackSeries(int nCount);
    void ClearTrack();
    void OnBnClickedClearTrack();
    void OnTrackColor();
    static void OnChartMouseMove(void* pUser);
    void UpdateTrackTip();

    // Axis ranges (display/).
    void UpdateAxisRange(bool bResetIfNoData);
    void ResetAxisRange();
    void OnBnClickedResetRange();
    void OnBnClickedAxisOption();

    // Sampling (acquisition/).
    void InitDefaultChannels();
    void OnBnClickedRun();
    void OnEnKillfocusPeriod();
    void UpdateRunControls(bool bRunning);
    void OnMonitorNotify(std::intptr_t wParam, std::intptr_t lParam);
    static unsigned ThreadProc(CCustomThread::tagBlock* pBlock);
    int PollOnce();
    void DecodeReadyBuffer();
    void TrimTrack();

    // Channel table (ui/).
    void InitChannelGrid();
    void FillChannelGrid();
    void ResizeChannelColumns();

    // State file and exchange (storage/).
    int SaveState(const QString& strPath);
    int LoadState(const QString& strPath);
    void SerializeState(CStateArchive& ar);
    static QString StateFilePath();
    void OnBnClickedExport();
    void OnBnClickedImport();

    // Link (link/).
    void OnBnClickedWrite();
    int DoWriteElem();
    void OnBnClickedCommunicate();

    // The language switch (app/).
    void OnLanguage();

    // --- State, in declaration order ---
    CChartCtrl m_chartCtrl;
    CVSFlexGrid m_gridChannel;
    std::uint32_t m_nPeriod = 20;
    int m_bAutoAdjust = 1;
    int m_bEqualScale = 0;
    QString m_strAddress;
    QString m_strValue;
    int m_nTypeIndex = 1;
    QComboBox* m_comboPlane = nullptr;
    int m_nPlane = PLANE_XY;
    QIcon m_hIcon;
    CChartCustomAxisX* m_pAxisBottom = nullptr;
    CChartCustomAxisX* m_pAxisLeft = nullptr;
    double m_dAxisRange[6] = {-10000.0, -10000.0, -10000.0, 10000.0, 10000.0, 10000.0};
    std::vector<CChartLineSerie*> m_arrSeries;
    COLORREF m_crTrack = MakeColorRef(255, 128, 0);
    tagSerialInfo m_serialInfo;
    EnumProtocalType m_eProtocol = PROTOCAL_DEFAULT;
    int m_nInterface = INTERFACE_SERIAL;
    int m_bRunning = 0;
    QImage m_varGearPicture;
    tagOscilloSetting m_oscilloSetting;
    tagOscilloData m_oscilloData[2];
    tagOscilloData* m_pRecvData = nullptr;
    tagOscilloData* m_pReadyData = nullptr;
    std::atomic<int> m_bDataReady{0};
    CBlockArray<tagTrackItem, 100000> m_arrTrack;
    int m_bMaximized = 0;
    int m_nRightMargin = 0;
    CCustomThread m_thread;
    QString m_strWriteAddr;
    QString m_strWriteValue;
    EnumGCMDataType m_nWriteType = EnumGCMDataType(0);
    int m_bWriting = 0;
    std::atomic<int> m_bWritePending{0};
    CToolTipCtrl m_toolTip;
    QString m_strLastTip;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ConnectMessageMap();
    void AlignToRight(int nId, int nScreenX);
    bool PreTranslateKey(QObject* watched, QEvent* e);

    bool m_bInitialised = false;
    QToolButton* m_pMenuButton = nullptr;
};
