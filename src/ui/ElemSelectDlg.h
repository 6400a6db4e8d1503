// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel dialog: what one channel samples, a PLC element (letters and address) or a
// drive parameter of an axis, and the data type it is read in. The caller fills the four
// values, runs the dialog and, after OK, reads them back.

#include "lib/support/ColorRef.h"
#include "platform/win/TemplateDialog.h"

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

class CElemSelectDlg : public CTemplateDialog {
public:
    explicit CElemSelectDlg(int bAddMode, QWidget* pParent = nullptr);

    // In and out.
    QString m_strElem = QStringLiteral("D0");
    std::uint16_t m_wObjCode = 0;
    int m_nDataType = 4;
    COLORREF m_clrColor = MakeColorRef(255, 255, 255);
    int m_bAddMode;
    bool m_bModbus = false; // the link is Modbus: its four areas instead of the PLC's elements

    void OnInitDialog();
    bool UpdateData(bool bSaveAndValidate = true);
    void OnSelchangeElemType();
    void OnSelchangeParam();

protected:
    void OnOK() override;
    void showEvent(QShowEvent* e) override;

private:
    void FillElemCombos();
    void LoadElemToControls();
    void ShowElemControls();
    void FillDataTypeList();
    bool IsAxisParam() const;
    const struct tagElemType& ChosenElemType() const;

    QComboBox* m_cmbElemType;
    QComboBox* m_cmbAxis;
    QComboBox* m_cmbParam;
    QComboBox* m_cmbDataType;
    QPushButton* m_btnColor;
    QString m_strAddr = QStringLiteral("0");
    bool m_bInitialised = false;
};
