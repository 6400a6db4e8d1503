// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitmapCombo.h"

#include "lib/support/CISBitmap.h"
#include "platform/win/CompactComboStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The colour DrawTransparent is given as the one to leave out of the bitmaps.
constexpr COLORREF kMagenta = MakeColorRef(255, 0, 255);
// A role of its own keeps the bitmap's address apart from the text and from data stored under
// Qt::UserRole.
constexpr int kBitmapRole = Qt::UserRole + 1;

// The open list draws its items through the combo's own drawing.
class CBitmapItemDelegate : public QStyledItemDelegate {
public:
    // The combo is also the parent, so the delegate is deleted with it and m_combo stays valid for
    // the delegate's life.
    explicit CBitmapItemDelegate(CBitmapCombo* combo)
        : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Translates Qt's style flags into the combo's own; disabled is the absence of
        // State_Enabled.
        int state = 0;
        if (option.state & QStyle::State_Selected) {
            state |= CBitmapCombo::ITEM_SELECTED;
        }
        if (option.state & QStyle::State_HasFocus) {
            state |= CBitmapCombo::ITEM_FOCUS;
        }
        if (!(option.state & QStyle::State_Enabled)) {
            state |= CBitmapCombo::ITEM_DISABLED;
        }
        m_combo->DrawItem(*painter, option.rect, index.row(), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width remains Qt's, but the row must be as high as the tallest bitmap needs.
        size.setHeight(m_combo->ItemHeight());
        return size;
    }

private:
    CBitmapCombo* m_combo;
};

} // namespace

CBitmapCombo::CBitmapCombo(QWidget* parent) : QComboBox(parent) {
    setStyle(CCompactComboStyle::Instance());
    // QComboBox does not take ownership of a delegate; the parent passed to the constructor does.
    setItemDelegate(new CBitmapItemDelegate(this));
}

// An index equal to count() is allowed and appends, which is how AddBitmap works.
int CBitmapCombo::InsertBitmap(int nIndex, CCISBitmap* pBitmap, const QString& strText) {
    if (nIndex < 0 || nIndex > count()) {
        return -1;
    }
    insertItem(nIndex, strText);
    // The address is kept as an integer and cast back in BitmapOf, so a bitmap must live as long
    // as its item. A null pointer is stored as 0, and such an item is drawn empty, even its text.
    setItemData(nIndex, QVariant::fromValue(quintptr(pBitmap)), kBitmapRole);
    if (pBitmap) {
        // The largest sizes only grow here; clearing the list does not bring them back down.
        m_nItemWidth = std::max(m_nItemWidth, pBitmap->GetSize().width());
        m_nItemHeight = std::max(m_nItemHeight, pBitmap->GetSize().height());
    }
    // Every item, those added before too, and the selection field take the new height.
    view()->doItemsLayout();
    // With a tallest bitmap of 16 pixels the items are 22 high and the closed combo at least 26.
    setMinimumHeight(std::min(ItemHeight(), 0xFFFF) + 4);
    update();
    return nIndex;
}

int CBitmapCombo::AddBitmap(CCISBitmap* pBitmap, const QString& strText) {
    return InsertBitmap(count(), pBitmap, strText);
}

const CCISBitmap* CBitmapCombo::BitmapOf(int nIndex) const {
    if (nIndex < 0 || nIndex >= count()) {
        return nullptr;
    }
    const quintptr data = itemData(nIndex, kBitmapRole).value<quintptr>();
    // Both 0 and the all-ones value mean that there is no bitmap; an item without data in this
    // role also gives 0.
    return data == 0 || data == quintptr(-1) ? nullptr : reinterpret_cast<const CCISBitmap*>(data);
}

void CBitmapCombo::DrawContent(QPainter& painter, const QRect& rect, int nIndex) const {
    const CCISBitmap* bitmap = BitmapOf(nIndex);
    if (!bitmap) {
        return; // no item data: nothing at all
    }
    const QString text = nIndex >= 0 ? itemText(nIndex) : QString();
    const int left = rect.left();
    const int top = rect.top();
    // Right and bottom are one past the last pixel, unlike QRect::right() and bottom(), so that
    // differences give the full width and height.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const QSize size = bitmap->GetSize();
    // Without a text the bitmap is centred both ways by its own size.
    if (text.isEmpty()) {
        bitmap->DrawTransparent(painter, left + (right - left) / 2 - size.width() / 2,
                                top + (bottom - top) / 2 - size.height() / 2, kMagenta);
        return;
    }
    // With a text the tallest bitmap's height sets the top, so smaller bitmaps start on the same
    // line as the tallest would.
    bitmap->DrawTransparent(painter, left + 2, top + (bottom - top) / 2 - m_nItemHeight / 2,
                            kMagenta);
    // The text begins after the widest bitmap, which lines up the texts of all items: for a width
    // of 16 it starts at left + 20, two pixels past the widest picture.
    const QRect textRect(QPoint(left + m_nItemWidth + 4, top), rect.bottomRight());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CBitmapCombo::DrawItem(QPainter& painter, const QRect& rect, int nIndex, int nState) const {
    painter.save();
    // Disabled wins over selected and focused: the background is left as it is and no focus frame
    // is drawn.
    if (nState & ITEM_DISABLED) {
        const QColor grey(192, 192, 192);
        painter.setPen(grey);
        painter.setBrush(grey);
        DrawContent(painter, rect, nIndex);
        painter.restore();
        return;
    }
    const bool selected = nState & ITEM_SELECTED;
    const QColor back = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    painter.setPen(back);
    painter.setBrush(back);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    DrawContent(painter, rect, nIndex);
    // The frame comes after the content so that it lies on top, and without a brush so that it
    // does not cover it.
    if (nState & ITEM_FOCUS) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

// The signal goes out before the base class opens the list, so a directly connected slot can still
// change the items shown.
void CBitmapCombo::showPopup() {
    emit DropDown();
    QComboBox::showPopup();
}

void CBitmapCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style gets neither text nor icon because the field's content is drawn by DrawItem below,
    // as in the open list.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int state = isEnabled() ? 0 : ITEM_DISABLED;
    // The closed combo shows keyboard focus by drawing its current item as selected.
    if (hasFocus() && isEnabled()) {
        state |= ITEM_SELECTED | ITEM_FOCUS;
    }
    if (currentIndex() >= 0) {
        DrawItem(painter, field, currentIndex(), state);
    }
}
