// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveObjects.h"

// Holds the fixed table of drive parameters and finds a row by its code. Row and code differ once
// the inputs begin: code 16 is in row 9 and code 27 in row 20, so a code has to go through the
// search before it can index the table.
const std::array<tagDriveObject, kDriveObjectCount> g_driveObjects{{
    {"Output0-ControlWord", 0, GCM_WORD},    {"Output1-TargetPosition", 1, GCM_DINT},
    {"Output2-TargetVelocity", 2, GCM_DINT}, {"Output3-TargetTorque", 3, GCM_INT},
    {"Output4-OprationMode", 4, GCM_BYTE},   {"Output5-TouchFunction", 5, GCM_WORD},
    {"Output6-MaxVelocity", 6, GCM_DINT},    {"Output7-MaxTorque", 7, GCM_WORD},
    {"Output8-DigitalOutput", 8, GCM_DWORD}, {"Input0-StatusWord", 16, GCM_WORD},
    {"Input1-ActPosition", 17, GCM_DINT},    {"Input2-ActVelocity", 18, GCM_DINT},
    {"Input3-ActTorque", 19, GCM_INT},       {"Input4-ActOprationMode", 20, GCM_BYTE},
    {"Input5-TouchStatus", 21, GCM_WORD},    {"Input6-TouchPPos[0]", 22, GCM_DINT},
    {"Input7-TouchPPos[1]", 23, GCM_DINT},   {"Input8-TouchNPos[0]", 24, GCM_DINT},
    {"Input9-TouchNPos[1]", 25, GCM_DINT},   {"Input10-DigitalInput", 26, GCM_DWORD},
    {"Input11-ErrorCode", 27, GCM_WORD},
}};

// Scans from the top, so the first match wins. Callers test for a negative result before they
// index with it.
int FindDriveObjectByCode(std::uint16_t wCode) {
    for (int i = 0; i < kDriveObjectCount; ++i) {
        if (g_driveObjects[i].wCode == wCode) {
            return i;
        }
    }
    return -1;
}
