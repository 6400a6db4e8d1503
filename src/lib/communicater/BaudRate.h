// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The termios speed of a baud rate; shared by the serial transport and the simulator.

#include <termios.h>

// B0 for a rate termios does not know.
speed_t TermiosSpeed(int baudRate);
