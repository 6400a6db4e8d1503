// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Blocks the calling thread for that many seconds; zero, negative or NaN returns at once.
void g_Delay(double dSeconds);
