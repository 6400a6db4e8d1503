// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The communication dialog: the link type (serial port, Ethernet, USB, Modbus) and its
// parameters, a search for the serial format the PLC answers at, a Modbus test read, and OK,
// which opens the chosen link and accepts it only when the PLC answers. It edits the caller's
// settings and link type in place; a Modbus link's own settings go to the application's.

#include "BitmapCombo.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/CISBitmap.h"
#include "platform/win/TemplateDialog.h"

#include <QRect>
#include <memory>
#include <vector>

class CIpAddressCtrl;
class QLabel;

class CCommSettingDlg : public CTemplateDialog {
public:
    CCommSettingDlg(tagSerialInfo* pSerialInfo, int* pInterface, QWidget* pParent = nullptr);

    void OnInitDialog();
    bool UpdateData(bool bSaveAndValidate = true);
    void LoadFromSettings();
    void EnumSerialPorts();
    void OnLinkTypeClicked();
    void OnSelchangePeerDevice();
    void OnHighDelayClicked();
    void OnBnClickedTest();
    void OnBnClickedModbusTest();

    tagSerialInfo* m_pSerialInfo;
    int* m_pInterface;
    CBitmapCombo m_comboPort;
    QComboBox* m_comboBaud;
    CIpAddressCtrl* m_ipAddress;
    QComboBox* m_comboPeer;
    int m_nPeerDevice = -1;
    int m_nNetPort = 0;
    QComboBox* m_comboUSB;
    int m_nLinkType = -1; // 0 serial, 1 Ethernet, 2 USB, 3 Modbus
    tagModbusInfo m_modbus;
    QString m_strProgress;
    int m_bHighDelay = 0;
    std::uint32_t m_nTimeout = 1;
    int m_bTesting = 0;
    QRect m_rectProgress;             // the progress label as the template places it
    int m_nInterfaceAtOpen = 0;       // what the library is put back on by Cancel
    bool m_bInterfaceChanged = false; // the dialog moved the library to another link type
    std::vector<std::unique_ptr<CCISBitmap>> m_listBitmaps;

protected:
    void OnOK() override;
    void OnCancel() override;
    // Moves the library to a link type, remembering that Cancel must move it back.
    void SetLibraryInterface(int nType);
    void FitProgressLabel(QLabel* label);
    void showEvent(QShowEvent* e) override;

private:
    void ConnectMessageMap();
    // The number behind a list's "COM"/"USB" prefix, or -1 when the list shows no text.
    static int NumberAfterPrefix(const QComboBox* list);
    // Opens the link with the settings and asks the PLC for its state; closes it again when
    // the PLC does not answer. True when it answered.
    bool OpenAndAskThePlc();
    void FinishOk();
    // Enables what the chosen link uses: a Modbus TCP link the address and port of the
    // Ethernet group, a Modbus RTU link the serial group's port and rate.
    void EnableLinkControls();
    bool IsModbusRtu() const;
    // The Modbus group's and the used groups' values into copies; false with a message.
    bool ReadModbusControls(tagSerialInfo& info, tagModbusInfo& modbus);
    void OnOkModbus();
    // After an answer: HR0 and HR1 as a DINT, with a warning when the word order looks wrong.
    QString ModbusValueText(const QString& strTook, QString& strWarning) const;
    void ClearTestResults();
    void ShowBaudRate(int nRate); // selects the rate in the (display-only) baud list
    // Modbus TCP takes its host from the Ethernet group: a note there says so.
    void PlaceModbusHostNote();
    QLabel* m_labelModbusHost = nullptr;

    bool m_bInitialised = false;
};
