// SPDX-License-Identifier: GPL-3.0-or-later
#include "VSFlexGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// A table widget whose row 0 serves as a fixed heading, whose cells show text or a picture, and
// whose edits the owner can refuse. Contents live in the table's items, which are made when first
// needed; a picture is kept under its own role beside the text, and the delegate draws it instead.
// An edit passes through edit(), which asks by BeforeEdit and notes the cell in m_editIndex, and
// ends in commitData(), which reports that cell by AfterEdit. Changing the row or column count
// styles row 0 again.
constexpr int kPictureRole = Qt::UserRole + 1;

// Draws a cell's picture centred in place of its text.
class CPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant picture = index.data(kPictureRole);
        if (!picture.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        // With the text cleared, the style still paints background, selection and focus, and the
        // picture then goes on top at its own size.
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        const QImage image = picture.value<QImage>();
        QRect target(QPoint(0, 0), image.size());
        target.moveCenter(option.rect.center());
        painter->drawImage(target.topLeft(), image);
    }
};

} // namespace

CVSFlexGrid::CVSFlexGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab moves between the dialog's controls
    setItemDelegate(new CPictureDelegate(this));
    connect(this, &QTableWidget::cellClicked, this, [this] { emit Click(); });
    // There are no columns yet, so row 0 gets its items and styling only once SetCols adds some.
    SetRows(1); // the fixed row
}

void CVSFlexGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        SetRows(rowCount()); // row heights follow the font
    }
}

void CVSFlexGrid::SetRows(int nRows) {
    // Rows as high as the font needs, and at least as high as a 24-pixel picture.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 8, 26));
    setRowCount(std::max(0, nRows));
    StyleFixedRow();
}

void CVSFlexGrid::SetCols(int nCols) {
    setColumnCount(std::max(0, nCols));
    StyleFixedRow();
}

// Needed after each change of size, since new columns arrive with no item in row 0.
void CVSFlexGrid::StyleFixedRow() {
    if (rowCount() == 0) {
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* cell = Cell(0, c);
        cell->setFlags(Qt::ItemIsEnabled); // neither selectable nor editable
        cell->setBackground(palette().button());
        cell->setForeground(palette().buttonText());
    }
}

// Never returns null. The indexes must be in range, as setItem hands the new item to the table to
// own.
QTableWidgetItem* CVSFlexGrid::Cell(int nRow, int nCol) {
    QTableWidgetItem* cell = item(nRow, nCol);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(nRow, nCol, cell);
    }
    return cell;
}

QString CVSFlexGrid::GetTextMatrix(int nRow, int nCol) const {
    const QTableWidgetItem* cell = item(nRow, nCol);
    return cell ? cell->text() : QString();
}

void CVSFlexGrid::SetTextMatrix(int nRow, int nCol, const QString& strText) {
    if (nRow < 0 || nRow >= rowCount() || nCol < 0 || nCol >= columnCount()) {
        return;
    }
    Cell(nRow, nCol)->setText(strText);
}

void CVSFlexGrid::SetCellPicture(int nRow, int nCol, const QImage& picture) {
    if (nRow < 0 || nRow >= rowCount() || nCol < 0 || nCol >= columnCount()) {
        return;
    }
    // A null picture stores an invalid value, so HasCellPicture turns false and the cell's text,
    // kept all along, shows again.
    Cell(nRow, nCol)->setData(kPictureRole, picture.isNull() ? QVariant() : QVariant(picture));
}

bool CVSFlexGrid::HasCellPicture(int nRow, int nCol) const {
    const QTableWidgetItem* cell = item(nRow, nCol);
    return cell && cell->data(kPictureRole).isValid();
}

int CVSFlexGrid::GetClientWidth() const {
    return contentsRect().width();
}

void CVSFlexGrid::Select(int nRow1, int nCol1, int nRow2, int nCol2) {
    clearSelection();
    // NoUpdate moves the current cell without selecting it. Select(3, 2, 1, 0) makes cell (3, 2)
    // current and selects rows 1 to 3, columns 0 to 2.
    setCurrentCell(nRow1, nCol1, QItemSelectionModel::NoUpdate);
    setRangeSelected(QTableWidgetSelectionRange(std::min(nRow1, nRow2), std::min(nCol1, nCol2),
                                                std::max(nRow1, nRow2), std::max(nCol1, nCol2)),
                     true);
}

void CVSFlexGrid::EditCell() {
    // The base slot calls the edit() override with AllEditTriggers, so row 0 and BeforeEdit can
    // still refuse.
    QAbstractItemView::edit(currentIndex());
}

void CVSFlexGrid::CommitEdit() {
    if (!IsEditing()) {
        return;
    }
    if (QWidget* editor = indexWidget(m_editIndex)) {
        // Commit before closing: NoHint closes the editor without saving its text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool CVSFlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only a request that would open an editor is put to the owner; the view also calls this
    // to pass events on to an open editor or the delegate.
    const bool opens =
        index.isValid() && state() != QAbstractItemView::EditingState &&
        (trigger == QAbstractItemView::AllEditTriggers || (trigger & editTriggers()) != 0);
    if (opens) {
        if (index.row() == 0) {
            return false; // the fixed row never edits
        }
        bool cancel = false;
        // The answer is read as soon as emit returns, so a slot must be connected directly; with
        // none connected the edit goes ahead.
        emit BeforeEdit(index.row(), index.column(), &cancel);
        if (cancel) {
            return false;
        }
        m_editIndex = index;
    }
    return QTableWidget::edit(index, trigger, event);
}

void CVSFlexGrid::commitData(QWidget* editor) {
    // The model is written first, so an AfterEdit slot reads the new text.
    QTableWidget::commitData(editor);
    if (m_editIndex.isValid()) {
        emit AfterEdit(m_editIndex.row(), m_editIndex.column());
    }
}

void CVSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    // Double clicks on empty space below or beside the cells are not reported.
    if (indexAt(event->position().toPoint()).isValid()) {
        emit DblClick();
    }
}
