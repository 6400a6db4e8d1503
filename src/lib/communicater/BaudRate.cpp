// SPDX-License-Identifier: GPL-3.0-or-later
#include "BaudRate.h"

// Maps a rate in baud to its termios constant; callers must test for B0 before setting it on a
// port, because termios takes B0 as a request to hang up.
speed_t TermiosSpeed(int baudRate) {
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}
