// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drop-down list whose items each show a small bitmap followed by a text. Each item's data
// points to its bitmap; the combo does not own the bitmaps (whoever adds them keeps them).

#include <QComboBox>

class CCISBitmap;

class CBitmapCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CBitmapCombo(QWidget* parent = nullptr);

    // The new item's index, or -1 when the index is not a place in the list.
    int InsertBitmap(int nIndex, CCISBitmap* pBitmap, const QString& strText);
    int AddBitmap(CCISBitmap* pBitmap, const QString& strText);

    // Item heights: the tallest bitmap so far + 6.
    int ItemHeight() const { return m_nItemHeight + 6; }

    enum EnumItemState { ITEM_SELECTED = 1, ITEM_FOCUS = 2, ITEM_DISABLED = 4 };
    // Draws item nIndex (-1: the selection field with no item) into rect.
    void DrawItem(QPainter& painter, const QRect& rect, int nIndex, int nState) const;

    void showPopup() override;

    int m_nItemWidth = 0;
    int m_nItemHeight = 0;

signals:
    // The list is about to open (the owner may refill it).
    void DropDown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawContent(QPainter& painter, const QRect& rect, int nIndex) const;
    const CCISBitmap* BitmapOf(int nIndex) const;
};
