// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusSettings.h"

#include <QSettings>

// Stores the Modbus link options through QSettings and reads them back, checking the unit id
// against the range of the mode loaded with it.
bool IsValidModbusUnit(const tagModbusInfo& info) {
    return info.bRtu ? info.nUnit >= 1 && info.nUnit <= 247 : info.nUnit >= 0 && info.nUnit <= 255;
}

tagModbusInfo LoadModbusSettings() {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    tagModbusInfo info;
    info.bRtu = s.value(QStringLiteral("modbus/rtu"), 0).toInt() ? 1 : 0;
    info.nUnit = s.value(QStringLiteral("modbus/unit"), 1).toInt();
    info.bLowWordFirst = s.value(QStringLiteral("modbus/lowWordFirst"), 0).toInt() ? 1 : 0;
    // A stored unit 250 passes with TCP but fails with RTU and becomes 1; mode and word order are
    // kept.
    if (!IsValidModbusUnit(info)) {
        info.nUnit = 1;
    }
    return info;
}

void SaveModbusSettings(const tagModbusInfo& info) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    s.setValue(QStringLiteral("modbus/rtu"), info.bRtu ? 1 : 0);
    s.setValue(QStringLiteral("modbus/unit"), info.nUnit);
    s.setValue(QStringLiteral("modbus/lowWordFirst"), info.bLowWordFirst ? 1 : 0);
}
