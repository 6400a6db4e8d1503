// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a Modbus link needs beyond the state file's link fields (TCP or RTU, unit id, word
// order), kept in the application's settings so that the state file's layout stays.

#include "lib/communicater/Communicater.h"

// The saved settings, or the defaults (TCP, unit 1, high word first); values out of range
// are taken as the defaults.
tagModbusInfo LoadModbusSettings();
void SaveModbusSettings(const tagModbusInfo& info);

// Whether a unit id fits the mode: 1 to 247 on a serial line, 0 to 255 over TCP.
bool IsValidModbusUnit(const tagModbusInfo& info);

// The port a Modbus TCP link starts with when the settings hold the PLC protocol's.
inline constexpr int kModbusTcpPort = 502;
