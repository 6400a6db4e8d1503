// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelFamily.h"

#include "lib/communicater/modbus/ModbusElement.h"

bool IsModbusChannelName(const QString& strName) {
    return kestrace::modbus::ParseElement(strName.trimmed().toStdString()).has_value();
}

// Stops at the first mismatch in either direction: on a Modbus link {"HR0", "D100"} gives 1. An
// empty list gives -1.
int ForeignChannel(const QStringList& names, bool bModbus) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (IsModbusChannelName(names[i]) != bModbus) {
            return int(i);
        }
    }
    return -1;
}
