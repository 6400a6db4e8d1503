// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemplateDialog.h"

#include "CompactComboStyle.h"
#include "GroupFrame.h"
#include "IpAddressCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace {

// Installed fonts standing in for the templates' fonts: narrow Latin faces for Tahoma, the
// CJK face from the install script for SimSun.
QStringList Substitutes(const QString& name) {
    if (name == QLatin1String("Tahoma")) {
        return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    }
    if (name == QStringLiteral("宋体") || name == QLatin1String("SimSun")) {
        return {QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                QStringLiteral("Noto Serif CJK SC"), QStringLiteral("DejaVu Sans")};
    }
    // Other names pass through unchanged.
    return {name};
}

double LogicalDpi(const QWidget* w) {
    const QScreen* screen = w->screen();
    // Without a screen, 96 gives a scale of 1 in BaseUnitsForFont.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace

QFont CTemplateDialog::FontFor(const QString& strFontName, int nPointSize) {
    QFont font;
    // Qt takes the first family in the list that is available, so the order is the preference.
    font.setFamilies(Substitutes(strFontName));
    font.setPointSize(nPointSize);
    return font;
}

// Builds the dialog from its own copy of the template. The base units and the font come first,
// because the sizes and the text measurements below depend on them; the window size must be set
// before FitText reads it.
CTemplateDialog::CTemplateDialog(const tagDialogTemplate& dlgTemplate, QWidget* parent)
    : QDialog(parent), m_template(dlgTemplate) {
    // Uses the template's font name, not the substitute's, so the layout keeps its proportions
    // whichever font is drawn: Tahoma 8 gives 6 x 13 at 96 DPI and 7.5 x 16.25 at 120.
    m_base = BaseUnitsForFont(m_template.strFontName, m_template.nPointSize, LogicalDpi(this));
    setFont(FontFor(m_template.strFontName, m_template.nPointSize));
    setWindowTitle(m_template.strCaption);
    if (m_template.eStyle == DS_MAIN_WINDOW) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    }
    const QSize templateSize(DialogUnitsToPixelsX(m_template.cx, m_base),
                             DialogUnitsToPixelsY(m_template.cy, m_base));
    resize(templateSize);
    if (m_template.eStyle == DS_MAIN_WINDOW) {
        setMinimumSize(templateSize); // sized and maximised like any main window, never smaller
    } else {
        setFixedSize(templateSize); // a modal frame: not resizable
    }

    // Carried from one CreateControl call to the next, so that a radio button joins the group
    // opened before it.
    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const tagControlTemplate& c : m_template.controls) {
        QWidget* w = CreateControl(c, radioGroup);
        // The combo and FitText adjustments below start from this rectangle.
        w->setGeometry(MapDialogRect(c.x, c.y, c.cx, c.cy));
        if (c.eKind == CT_COMBO) {
            // A drop-down list's rect includes its open list; the closed box is one line high.
            auto* combo = static_cast<QComboBox*>(w);
            const int boxHeight = std::min(w->height(), combo->sizeHint().height());
            w->resize(w->width(), boxHeight);
        }
        if (c.eKind == CT_LABEL || c.eKind == CT_CHECKBOX || c.eKind == CT_RADIO) {
            FitText(w);
        }
        if (c.nFlags & CF_HIDDEN) {
            w->hide();
        }
        if (c.nFlags & CF_DISABLED) {
            w->setEnabled(false);
        }
        if (c.eKind == CT_GROUPBOX) {
            groupBoxes.push_back(w);
        }
        // Static controls share one id and could not be told apart, so they are not registered. If
        // another id occurs twice, the later control is the one found.
        if (c.nId != IDC_STATIC) {
            w->setProperty("ctrlId", c.nId);
            m_items[c.nId] = w;
        }
    }
    // Group boxes frame other controls without covering them.
    for (QWidget* box : groupBoxes) {
        box->lower();
    }
    // Runs after the loop because the lists must exist by now; an id that yields no combo box is
    // skipped.
    for (const auto& [listId, items] : m_template.listItems) {
        if (auto* combo = Item<QComboBox>(listId)) {
            combo->addItems(items);
        }
    }
}

// Creates the control as a child of the dialog without placing it; the constructor does that. An
// unlisted kind yields a plain widget, so the result is never null.
QWidget* CTemplateDialog::CreateControl(const tagControlTemplate& c, QButtonGroup*& radioGroup) {
    switch (c.eKind) {
    case CT_LABEL: {
        auto* label = new QLabel(c.strText, this);
        label->setWordWrap(true);
        label->setAlignment(((c.nFlags & CF_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case CT_GROUPBOX:
        return new CGroupFrame(c.strText, this);
    case CT_EDIT: {
        auto* edit = new QLineEdit(c.strText, this);
        if (c.nFlags & CF_NUMBER) {
            // Accepts digits of any length and an empty field, so whoever reads the number must
            // handle both.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        edit->setReadOnly(c.nFlags & CF_READONLY);
        return edit;
    }
    case CT_COMBO: {
        auto* combo = new QComboBox(this);
        combo->setEditable(false);
        combo->setStyle(CCompactComboStyle::Instance());
        combo->setProperty("ownerDraw", bool(c.nFlags & CF_OWNERDRAW));
        // The template's height says how much of the open list shows.
        const int itemHeight = std::max(1, fontMetrics().height());
        const int listHeight = DialogUnitsToPixelsY(c.cy, m_base);
        // One line is taken off for the closed box: a height of 80 units at base height 13 is 130
        // pixels, which with 13-pixel lines gives 10 - 1 = 9 rows. At least one row remains.
        combo->setMaxVisibleItems(std::max(1, listHeight / itemHeight - 1));
        return combo;
    }
    case CT_CHECKBOX:
        return new QCheckBox(c.strText, this);
    case CT_RADIO: {
        auto* radio = new QRadioButton(c.strText, this);
        // Without explicit groups, Qt would make all radio buttons of the same parent exclude each
        // other.
        if ((c.nFlags & CF_GROUP) || !radioGroup) {
            radioGroup = new QButtonGroup(this);
        }
        radioGroup->addButton(radio, c.nId);
        return radio;
    }
    case CT_BUTTON:
    case CT_DEFBUTTON: {
        auto* button = new QPushButton(c.strText, this);
        // Otherwise a focused button would take over Enter from the template's default button.
        button->setAutoDefault(false);
        button->setDefault(c.eKind == CT_DEFBUTTON);
        // Only these two ids are wired here; other buttons do nothing until the owner connects
        // them.
        if (c.nId == IDOK) {
            connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
        } else if (c.nId == IDCANCEL) {
            connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
        }
        return button;
    }
    case CT_IPADDRESS:
        return new CIpAddressCtrl(this);
    case CT_CUSTOM:
    case CT_ACTIVEX: {
        // An empty placeholder that holds the position until ReplaceDlgItem puts the owner's
        // control there.
        auto* slot = new QWidget(this);
        slot->setProperty("slotText", c.strText);
        return slot;
    }
    }
    return new QWidget(this);
}

void CTemplateDialog::FitText(QWidget* w) const {
    // The substitute fonts are a little wider and taller than the originals: a one-line text
    // may grow past its rect (labels and boxes are transparent) rather than lose its end.
    const QRect r = w->geometry();
    const int lineHeight = w->fontMetrics().height();
    if (r.height() >= 2 * lineHeight) {
        return; // a block of wrapped text keeps its rect
    }
    const QSize hint = w->sizeHint();
    // Grows to the text's width but stops at the dialog's right edge: at x 150 in a dialog 200
    // wide, a text needing 80 gets 50.
    const int width = std::min(std::max(r.width(), hint.width()), this->width() - r.x());
    // Grows to one line at most, even if the hint asks for several wrapped ones. The extra height
    // is split above and below: from 13 to 15, the top moves up by 1.
    const int height = std::max(r.height(), std::min(lineHeight, hint.height()));
    w->setGeometry(r.x(), r.y() - (height - r.height()) / 2, width, height);
}

// Returns null for an id that is not registered; callers have to check.
QWidget* CTemplateDialog::GetDlgItem(int nId) const {
    const auto it = m_items.find(nId);
    return it != m_items.end() ? it->second : nullptr;
}

// Puts the widget, which must not be null, in the place of the registered one and makes it a child
// of the dialog. Pointers to the old control must not be kept, since it is deleted once control
// returns to the event loop.
void CTemplateDialog::ReplaceDlgItem(int nId, QWidget* pWidget) {
    QWidget* old = GetDlgItem(nId);
    pWidget->setParent(this);
    if (old) {
        pWidget->setGeometry(old->geometry());
        // Reparenting hides a widget, so visibility is set again. isVisibleTo gives the old
        // control's own setting even before the dialog is shown, and must be read before the old
        // one is hidden.
        pWidget->setVisible(old->isVisibleTo(this));
        pWidget->stackUnder(old);
        old->deleteLater();
        old->hide();
    }
    pWidget->setProperty("ctrlId", nId);
    m_items[nId] = pWidget;
    // The new widget does not inherit the old one's place in the tab chain, so the chain is
    // rebuilt.
    ApplyTemplateTabOrder();
}

// Links neighbouring controls in template order. Those without an id or without tab focus are
// passed over while the previous one is kept, so edit, label, button links edit to button.
void CTemplateDialog::ApplyTemplateTabOrder() {
    QWidget* previous = nullptr;
    for (const tagControlTemplate& c : m_template.controls) {
        QWidget* w = c.nId != IDC_STATIC ? GetDlgItem(c.nId) : nullptr;
        if (!w || !(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        if (previous) {
            QWidget::setTabOrder(previous, w);
        }
        previous = w;
    }
}

QRect CTemplateDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return DialogUnitsToPixels(x, y, cx, cy, m_base);
}

void CTemplateDialog::OnOK() {
    QDialog::accept();
}

void CTemplateDialog::OnCancel() {
    // The qualified call matters: plain reject() would come back here through the override below
    // and never end.
    QDialog::reject();
}

// Escape and the window's close box reach QDialog through reject(), so they take the same path as
// the Cancel button.
void CTemplateDialog::reject() {
    OnCancel();
}
