// SPDX-License-Identifier: GPL-3.0-or-later
#include "Delay.h"

#include <chrono>
#include <thread>

// Sleeps for the given time; the negated test also catches NaN, which compares false.
void g_Delay(double dSeconds) {
    if (!(dSeconds > 0.0)) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds));
}
