// SPDX-License-Identifier: GPL-3.0-or-later
// The channel table under the chart: the three channels with their names, data types and axis
// ranges; the gear column opens the channel dialog, the range cells are edited in place.

#include "KestraceDlg.h"

#include "acquisition/ChannelTable.h"
#include "ui/ElemSelectDlg.h"
#include "ui/resources/Images.h"
#include "ui/resources/StringTable.h"

namespace {
// Indexed by zero-based channel, so entry 0 names the channel in grid row 1.
constexpr int kAxisNameIds[kChannelRows] = {IDS_AXIS_X, IDS_AXIS_Y, IDS_AXIS_Z};

bool IsRangeColumn(int nCol) {
    return nCol == COL_AXIS_MIN || nCol == COL_AXIS_MAX;
}
} // namespace

void CKestraceDlg::InitChannelGrid() {
    const QStringList captions = LoadResString(IDS_GRID_HEADER).split(QLatin1Char('|'));
    m_gridChannel.SetRows(1);
    m_gridChannel.SetCols(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        m_gridChannel.SetColumnCaption(c, captions[c]);
    }
    // The loop above needs a column for each caption in the resource string. The count is then
    // fixed to the columns the code addresses, however many captions the string held.
    m_gridChannel.SetCols(CHANNEL_COLUMN_COUNT);
    ResizeChannelColumns();
    m_varGearPicture = LoadResImage(IDB_GEAR);
}

// Runs at set-up and again from OnSize, since the widths are worked out from the grid's current
// client width.
void CKestraceDlg::ResizeChannelColumns() {
    const auto widths = ChannelColumnWidths(m_gridChannel.GetClientWidth());
    for (int c = 0; c < CHANNEL_COLUMN_COUNT; ++c) {
        m_gridChannel.SetColWidth(c, widths[std::size_t(c)]);
    }
}

// Row 0 holds the captions, so channel i goes into row i + 1. With fewer than kChannelRows
// channels, the rows left over are not written.
void CKestraceDlg::FillChannelGrid() {
    m_gridChannel.SetRows(1 + kChannelRows);
    const auto& elems = m_oscilloSetting.arrElems;
    for (std::size_t i = 0; i < elems.size() && i < std::size_t(kChannelRows); ++i) {
        const int r = int(i) + 1;
        m_gridChannel.SetTextMatrix(r, COL_AXIS_NAME, LoadResString(kAxisNameIds[i]));
        m_gridChannel.SetTextMatrix(r, COL_CHANNEL_NAME, ChannelDisplayName(elems[i]));
        m_gridChannel.SetTextMatrix(r, COL_DATA_TYPE, ChannelTableTypeText(elems[i].eDataType));
        // m_dAxisRange keeps the three minima first, then the three maxima: channel 1 has its
        // minimum at index 1 and its maximum at 4.
        m_gridChannel.SetTextMatrix(r, COL_AXIS_MIN, RangeCellText(m_dAxisRange[i]));
        m_gridChannel.SetTextMatrix(r, COL_AXIS_MAX, RangeCellText(m_dAxisRange[i + 3]));
        m_gridChannel.SetCellPicture(r, COL_GEAR, m_varGearPicture);
    }
}

// nChannel counts from zero; one outside the table gets its one-based number instead, so 3 gives
// "4".
QString CKestraceDlg::ChannelAxisName(int nChannel) const {
    return nChannel >= 0 && nChannel < kChannelRows ? LoadResString(kAxisNameIds[nChannel])
                                                    : QString::number(nChannel + 1);
}

void CKestraceDlg::OnClickChannelGrid() {
    const int row = m_gridChannel.GetRow();
    if (row <= 0 || row > kChannelRows || m_gridChannel.GetCol() != COL_GEAR) {
        return;
    }
    // The selection moves to the caption row, so from here the channel is known only by the row
    // read above.
    m_gridChannel.Select(0, 1, 0, 1);
    if (m_bRunning) {
        return; // channels do not change while sampling
    }
    tagOscilloElem& elem = m_oscilloSetting.arrElems[std::size_t(row - 1)];
    // The dialog edits its own members, so cancelling leaves the channel as it was.
    CElemSelectDlg dialog(0, this);
    dialog.m_bModbus = m_nInterface == INTERFACE_MODBUS;
    dialog.m_strElem = elem.strName;
    dialog.m_wObjCode = elem.wObjCode;
    dialog.m_nDataType = elem.eDataType;
    dialog.m_clrColor = elem.crColor;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    elem.strName = dialog.m_strElem;
    elem.wObjCode = dialog.m_wObjCode;
    elem.eDataType = EnumGCMDataType(dialog.m_nDataType);
    elem.crColor = dialog.m_clrColor;
    FillChannelGrid();
    // Adds a journal record only if the fields differ from those last journaled.
    JournalFields();
}

void CKestraceDlg::OnDblClickChannelGrid() {
    if (m_gridChannel.GetRow() > 0 && IsRangeColumn(m_gridChannel.GetCol())) {
        m_gridChannel.EditCell();
    }
}

// The row is not looked at here; OnAfterEditChannelGrid checks it before storing anything.
void CKestraceDlg::OnBeforeEditChannelGrid(int nRow, int nCol, bool* pCancel) {
    (void)nRow;
    *pCancel = !IsRangeColumn(nCol);
}

void CKestraceDlg::OnAfterEditChannelGrid(int nRow, int nCol) {
    if (!IsRangeColumn(nCol) || nRow < 1 || nRow > kChannelRows) {
        return;
    }
    const double value = ParseRangeCell(m_gridChannel.GetTextMatrix(nRow, nCol));
    // For row 2 the minimum goes to index 1 and the maximum to 4, matching FillChannelGrid.
    m_dAxisRange[nCol == COL_AXIS_MIN ? nRow - 1 : nRow + 2] = value;
    // The cell then shows the value as stored, not the text as typed.
    m_gridChannel.SetTextMatrix(nRow, nCol, RangeCellText(value));
    UpdateAxisRange(true);
    JournalFields();
}
