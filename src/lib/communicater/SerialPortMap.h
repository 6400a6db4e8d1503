// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device a port name (COMn, USBn) stands for.
//
// First the links in the device folder ($KESTRACE_DEVICE_DIR, default
// $XDG_RUNTIME_DIR/kestrace): symbolic links named COMn or USBn pointing at a device. Then the
// real serial devices: ttySk is COM(k+1), ttyUSBk COM(k+21), other serial devices COM(k+41);
// a name already taken moves to the next free number. USB devices (USBn links, then CDC-ACM
// devices ttyACMk by kernel name) are numbered densely USB0 to USB(n-1).

#include <QString>
#include <vector>

struct tagPortEntry {
    QString strName;        // COMn or USBn
    QString strPath;        // device path
    QString strDescription; // what the device says of itself, if anything
};

class CSerialPortMap {
public:
    static QString DeviceDir();

    // Every port, in the map's order.
    static std::vector<tagPortEntry> List();
    // Only the COMn entries, or only the USBn entries, in the map's order.
    static std::vector<tagPortEntry> ListSerial();
    static std::vector<tagPortEntry> ListUsb();

    // The device path of COMn / USBn (letter case ignored), or empty.
    static QString Resolve(const QString& strName);

    // The number of a "COMn" / "USBn" name with that prefix, or -1.
    static int NumberOf(const QString& strName, const QString& strPrefix);
};
