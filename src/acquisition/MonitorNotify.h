// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private message the sampling worker and the dialog post to the main dialog.

inline constexpr int WM_USER = 0x0400;
inline constexpr int WM_MONITOR_NOTIFY = WM_USER + 420; // 1444

// wParam
inline constexpr int NOTIFY_DATA = 1;   // m_pReadyData holds samples to decode
inline constexpr int NOTIFY_STATUS = 2; // any wParam but 1 is handled as a status

// lParam of NOTIFY_STATUS
inline constexpr int STATUS_READ_FAILED = 0;  // polling failed: the run has ended
inline constexpr int STATUS_WRITE_FAILED = 1; // an element write failed
inline constexpr int STATUS_LOAD_STATE = 2;   // end of start-up: load the state file
