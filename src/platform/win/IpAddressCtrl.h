// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Four octet fields separated by points, as the Windows IP address control shows them.

#include <QWidget>
#include <array>
#include <cstdint>

class QLineEdit;

class CIpAddressCtrl : public QWidget {
public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    // Host byte order: 192.168.1.10 is 0xC0A8010A.
    void SetAddress(std::uint32_t dwAddress);
    // Nonzero fields: how many octets hold text (Windows' IPM_GETADDRESS result).
    int GetAddress(std::uint32_t& dwAddress) const;
    void ClearAddress();
    QLineEdit* Field(int i) const { return m_fields[std::size_t(i)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 4> m_fields{};
};
