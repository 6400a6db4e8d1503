// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small grid control: rows and columns of text cells with one fixed header row (row 0),
// column widths set by the owner, a picture in a cell, and editing in place. It offers what a
// flex-grid owner uses: cell text by row and column, the current cell, selecting a range,
// starting an edit of the current cell, and four events: click, double click, before edit
// (the owner may cancel) and after edit.
//
// Editing: F2 or typing into the current cell asks to edit it, and so does EditCell(); the
// fixed row never edits, and BeforeEdit may cancel any other cell. The editor commits on Enter
// and when the cell loses the focus (AfterEdit follows), and cancels on Escape. A double click
// only reports DblClick: the owner decides whether it starts an edit.

#include <QImage>
#include <QTableWidget>

class CVSFlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit CVSFlexGrid(QWidget* parent = nullptr);

    void SetRows(int nRows);
    int GetRows() const { return rowCount(); }
    void SetCols(int nCols);
    int GetCols() const { return columnCount(); }

    QString GetTextMatrix(int nRow, int nCol) const;
    void SetTextMatrix(int nRow, int nCol, const QString& strText);
    // The caption of a column: the text of its cell in the fixed row.
    void SetColumnCaption(int nCol, const QString& strText) { SetTextMatrix(0, nCol, strText); }
    // Shown centred in the cell instead of text; a null image removes it.
    void SetCellPicture(int nRow, int nCol, const QImage& picture);
    bool HasCellPicture(int nRow, int nCol) const;

    void SetColWidth(int nCol, int nWidth) { setColumnWidth(nCol, nWidth); }
    int GetColWidth(int nCol) const { return columnWidth(nCol); }
    // The width the columns share (the grid without its frame).
    int GetClientWidth() const;

    // The current cell.
    int GetRow() const { return currentRow(); }
    int GetCol() const { return currentColumn(); }
    // Selects the cells from (nRow1, nCol1) to (nRow2, nCol2); the first becomes current.
    void Select(int nRow1, int nCol1, int nRow2, int nCol2);
    // Starts editing the current cell (BeforeEdit may still cancel).
    void EditCell();
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress as leaving the cell would: the text is taken, AfterEdit follows.
    void CommitEdit();

signals:
    void Click();
    void DblClick();
    void BeforeEdit(int nRow, int nCol, bool* pCancel);
    void AfterEdit(int nRow, int nCol);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void commitData(QWidget* editor) override;

private:
    QTableWidgetItem* Cell(int nRow, int nCol);
    void StyleFixedRow();

    QPersistentModelIndex m_editIndex; // the cell the open editor belongs to
};
