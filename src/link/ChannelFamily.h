// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether channel names belong to the link's family: Modbus elements (HRn, IRn, COn, DIn,
// HRn.b) on a Modbus link, the PLC's elements and axis parameters on any other.

#include <QStringList>

bool IsModbusChannelName(const QString& strName);

// The first channel whose name the link cannot sample, or -1 when every one fits.
int ForeignChannel(const QStringList& names, bool bModbus);
