// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElemSelectDlg.h"

#include "acquisition/DataType.h"
#include "acquisition/DriveObjects.h"
#include "lib/support/ColorRefQt.h"
#include "lib/support/GcmDataType.h"
#include "link/ChannelFamily.h"
#include "link/ElemSelectRules.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Lets the user pick what one channel samples and hands the choice back through the public members
// the caller filled beforehand. The first show fills the lists and then selects the entries that
// match those members. After that, a change of element type or drive parameter rebuilds the data
// type list, because the types on offer depend on both. OK turns the selection back into a name,
// an object code and a data type, and writes them only once the address has passed its range
// check. List positions double as table indexes, so lists and tables must keep the same order.
CElemSelectDlg::CElemSelectDlg(int bAddMode, QWidget* pParent)
    : CTemplateDialog(GetDialogTemplate(IDD_ELEM_SELECT), pParent), m_bAddMode(bAddMode),
      m_cmbElemType(Item<QComboBox>(IDC_COMBO_CHANNEL)),
      m_cmbAxis(Item<QComboBox>(IDC_COMBO_AXIS_NO)), m_cmbParam(Item<QComboBox>(IDC_COMBO_PARAM)),
      m_cmbDataType(Item<QComboBox>(IDC_COMBO_DATATYPE)),
      m_btnColor(Item<QPushButton>(IDC_BUTTON_COLOR)) {
    // activated fires only for a choice made by the user, not for setCurrentIndex, so code that
    // selects an item itself must refresh the dependent controls too.
    connect(m_cmbElemType, qOverload<int>(&QComboBox::activated), this,
            [this] { OnSelchangeElemType(); });
    connect(m_cmbParam, qOverload<int>(&QComboBox::activated), this,
            [this] { OnSelchangeParam(); });
}

// Set-up waits for the first show because the caller assigns the members after construction;
// filling the controls in the constructor would show the defaults. The flag keeps a later show
// from appending every list item a second time.
void CElemSelectDlg::showEvent(QShowEvent* e) {
    CTemplateDialog::showEvent(e);
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CElemSelectDlg::OnInitDialog() {
    setWindowTitle(LoadResString(m_bAddMode ? IDS_ADD_CHANNEL : IDS_MODIFY_CHANNEL));
    FillElemCombos();
    LoadElemToControls();
}

// Moves only the address text, unchecked, so the result is true in both directions. The range
// check is in OnOK.
bool CElemSelectDlg::UpdateData(bool bSaveAndValidate) {
    auto* address = Item<QLineEdit>(IDC_EDIT_ELEM_ADDR);
    if (bSaveAndValidate) {
        m_strAddr = address->text();
    } else {
        address->setText(m_strAddr);
    }
    return true;
}

bool CElemSelectDlg::IsAxisParam() const {
    return !m_bModbus && m_cmbElemType->currentIndex() == kAxisParamItem;
}

// Clamps the position at both ends: no selection (-1) gives the first entry, and the axis item,
// which lies one past the end of kElemTypes, gives the last one instead of reading beyond the
// table.
const tagElemType& CElemSelectDlg::ChosenElemType() const {
    const auto item = std::size_t(std::max(0, m_cmbElemType->currentIndex()));
    return m_bModbus ? kModbusAreas[std::min(item, std::size(kModbusAreas) - 1)]
                     : kElemTypes[std::min(item, std::size(kElemTypes) - 1)];
}

void CElemSelectDlg::FillElemCombos() {
    m_btnColor->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColorRefToQColor(m_clrColor).name()));
    if (m_bModbus) {
        for (const tagElemType& type : kModbusAreas) {
            m_cmbElemType->addItem(ElemTypeItemText(type), type.nMaxAddr);
        }
        // The axis and parameter lists stay empty on a Modbus link, where IsAxisParam is false and
        // they are hidden.
        return;
    }
    for (const tagElemType& type : kElemTypes) {
        m_cmbElemType->addItem(ElemTypeItemText(type), type.nMaxAddr);
    }
    m_cmbElemType->addItem(LoadResString(IDS_AXIS_PARAMETERS), 0);
    for (int axis = 0; axis < kAxisCount; ++axis) {
        m_cmbAxis->addItem(QStringLiteral("Axis%1").arg(axis));
    }
    m_cmbAxis->setCurrentIndex(0);
    // Added in table order, so a position in this list indexes g_driveObjects directly in
    // FillDataTypeList and OnOK.
    for (const tagDriveObject& object : g_driveObjects) {
        m_cmbParam->addItem(QString::fromLatin1(object.pszName));
    }
    m_cmbParam->setCurrentIndex(0);
}

// The order matters: the element type must be selected before ShowElemControls, which builds the
// data type list from it, and only then can the channel's stored type be looked up in that list.
void CElemSelectDlg::LoadElemToControls() {
    const auto [letters, rest] = SplitElemName(m_strElem);
    int item = -1;
    if (letters == QLatin1String("AXIS")) {
        item = kAxisParamItem;
        bool ok = false;
        const int axis = rest.toInt(&ok);
        if (ok && axis >= 0 && axis < m_cmbAxis->count()) {
            m_cmbAxis->setCurrentIndex(axis); // otherwise Axis0 stays: never "AXIS-1" on OK
        }
        const int object = FindDriveObjectByCode(m_wObjCode);
        m_cmbParam->setCurrentIndex(object >= 0 ? object : 0);
    } else {
        for (int i = 0; i < m_cmbElemType->count(); ++i) {
            // The bracket makes the match cover the whole letter part: "H" does not select an item
            // that starts with "HR(".
            if (m_cmbElemType->itemText(i).startsWith(letters + QLatin1Char('('),
                                                      Qt::CaseInsensitive)) {
                item = i;
                break;
            }
        }
        // An address belonging to a family that is not in the list is dropped for 0 rather than
        // carried over to another family.
        m_strAddr = item >= 0 ? rest : QStringLiteral("0");
        if (item < 0) {
            // A Modbus channel kept from a Modbus link opens on D, the PLC's usual channel
            // family; on a Modbus link the first item is HR.
            item = !m_bModbus && IsModbusChannelName(m_strElem) ? kDefaultChannelItem : 0;
        }
    }
    m_cmbElemType->setCurrentIndex(item);
    ShowElemControls();
    const int type = m_cmbDataType->findText(ChannelDialogTypeText(EnumGCMDataType(m_nDataType)));
    // A stored type the list does not offer leaves the selection made by FillDataTypeList.
    if (type >= 0) {
        m_cmbDataType->setCurrentIndex(type);
    }
    UpdateData(false);
}

void CElemSelectDlg::OnSelchangeElemType() {
    ShowElemControls();
}

void CElemSelectDlg::ShowElemControls() {
    const bool axis = IsAxisParam();
    for (int id : {IDC_LABEL_ELEM_ADDR, IDC_EDIT_ELEM_ADDR}) {
        GetDlgItem(id)->setVisible(!axis);
    }
    for (int id : {IDC_LABEL_AXIS_NO, IDC_COMBO_AXIS_NO, IDC_LABEL_PARAM, IDC_COMBO_PARAM}) {
        GetDlgItem(id)->setVisible(axis);
    }
    FillDataTypeList();
}

void CElemSelectDlg::OnSelchangeParam() {
    FillDataTypeList();
}

// Rebuilds the list for the current element and keeps the user's type where it is still offered.
// Going from a REAL element to a timer finds no REAL, so the first entry, INT, is selected. A
// drive parameter has one fixed type, so nothing is carried over.
void CElemSelectDlg::FillDataTypeList() {
    const QString remembered = m_cmbDataType->currentText();
    m_cmbDataType->clear();
    if (IsAxisParam()) {
        const int object = m_cmbParam->currentIndex();
        if (object >= 0) {
            m_cmbDataType->addItem(
                ChannelDialogTypeText(g_driveObjects[std::size_t(object)].eDataType));
            m_cmbDataType->setCurrentIndex(0);
        }
        return;
    }
    if (m_bModbus) {
        m_cmbDataType->addItems(ModbusAreaTypes(QString::fromLatin1(ChosenElemType().pszLetters)));
    } else {
        m_cmbDataType->addItem(QStringLiteral("INT"));
    }
    if (!m_bModbus && m_cmbElemType->currentIndex() != kTimerItem) { // timers are INT only
        m_cmbDataType->addItem(QStringLiteral("DINT"));
        m_cmbDataType->addItem(QStringLiteral("REAL"));
    }
    int select = 0;
    if (!remembered.isEmpty()) {
        for (int i = 0; i < m_cmbDataType->count(); ++i) {
            // Compared from the start of the text, so a remembered "INT" does not pick "DINT".
            if (m_cmbDataType->itemText(i).startsWith(remembered, Qt::CaseInsensitive)) {
                select = i;
                break;
            }
        }
    }
    m_cmbDataType->setCurrentIndex(select);
}

void CElemSelectDlg::OnOK() {
    UpdateData(true);
    const int item = m_cmbElemType->currentIndex();
    if (item == kAxisParamItem) {
        const tagDriveObject& object =
            g_driveObjects[std::size_t(std::max(0, m_cmbParam->currentIndex()))];
        // Axis items were added from 0 upwards, so the position is the axis number: the third item
        // gives "AXIS2", which LoadElemToControls splits again.
        m_strElem = QStringLiteral("AXIS%1").arg(m_cmbAxis->currentIndex());
        m_wObjCode = object.wCode;
        m_nDataType = object.eDataType;
        CTemplateDialog::OnOK();
        return;
    }
    const tagElemType& type = ChosenElemType();
    const long long address = AddressValue(m_strAddr);
    // A two-register value needs the register after it.
    const bool wide = m_bModbus && m_cmbDataType->currentText() != QLatin1String("INT") &&
                      m_cmbDataType->currentText() != QLatin1String("BOOL");
    // With a limit of 99, a Modbus INT may use 99 but a REAL only 98. On failure the dialog stays
    // open and the caller's element, object code and type are unchanged.
    if (address > type.nMaxAddr - (wide ? 1 : 0)) {
        ResMessageBox(this, IDS_ADDR_OUT_OF_RANGE);
        auto* edit = Item<QLineEdit>(IDC_EDIT_ELEM_ADDR);
        edit->setFocus();
        edit->selectAll(); // also brings the caret into view
        return;
    }
    const QString letters = QString::fromLatin1(type.pszLetters);
    if (m_bModbus) {
        m_nDataType = g_StrToDataType(m_cmbDataType->currentText());
        m_strElem = letters + QString::number(address);
        // Clears the code left from a channel that was a drive parameter before.
        m_wObjCode = 0;
        CTemplateDialog::OnOK();
        return;
    }
    // The type the caller reads back comes from ApplyCounterRule, which also takes the letters and
    // address into account, not straight from the list.
    m_nDataType = ApplyCounterRule(letters, address, DataTypeOfText(m_cmbDataType->currentText()));
    m_strElem = letters + QString::number(address);
    m_wObjCode = 0;
    CTemplateDialog::OnOK();
}
