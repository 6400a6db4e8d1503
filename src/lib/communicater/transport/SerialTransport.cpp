// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTransport.h"

#include "lib/communicater/BaudRate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace kestrace::link {

namespace {

// Unix 98 pseudo-terminal slaves have majors 136 to 143.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}

} // namespace

bool SerialTransport::IsSupportedBaudRate(int baudRate) {
    // B0 stands for "no such rate" in the result of TermiosSpeed; Open refuses the same rates.
    return TermiosSpeed(baudRate) != B0;
}

int SerialTransport::CharTimeUs() const {
    // One start bit, the data bits, an optional parity bit and the stop bits. At 19200 baud with 8
    // data bits, no parity and 1 stop bit that is 10 bits, or 520 microseconds after truncation.
    const int bits = 1 + m_params.dataBits + (m_params.parity != 0 ? 1 : 0) + m_params.stopBits;
    return m_params.baudRate > 0 ? bits * 1000000 / m_params.baudRate : 0;
}

// m_fd is set only once the port is fully configured, so after any failure the transport stays
// closed.
LinkError SerialTransport::Open() {
    Close();
    errno = 0;
    const speed_t speed = TermiosSpeed(m_params.baudRate);
    if (speed == B0 || (m_params.dataBits != 7 && m_params.dataBits != 8) ||
        (m_params.stopBits != 1 && m_params.stopBits != 2) || m_params.parity < 0 ||
        m_params.parity > 2) {
        // No system call has failed here, so errno is set by hand for Fail to record.
        errno = EINVAL;
        return Fail(LinkError::OpenFailed, "serial format");
    }
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps open from
    // waiting for a carrier.
    const int fd = ::open(m_params.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail(LinkError::OpenFailed, "open");
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        // Recorded before close, which may overwrite errno.
        const LinkError e = Fail(LinkError::OpenFailed, "serial settings");
        ::close(fd);
        return e;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    // The size is a multi-bit field, so it must be cleared before CS7 or CS8 is added.
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    tio.c_cflag |= m_params.dataBits == 7 ? CS7 : CS8;
    if (m_params.stopBits == 2) {
        tio.c_cflag |= CSTOPB;
    }
    if (m_params.parity != 0) {
        tio.c_cflag |= PARENB;
        if (m_params.parity == 1) {
            tio.c_cflag |= PARODD;
        }
    }
    // With both at zero a read never waits in the driver; WaitReady does the waiting through poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    int rc = ::tcsetattr(fd, TCSANOW, &tio);
    // Only a refused format on a pseudo-terminal is retried; a real port that rejects the settings
    // fails to open.
    if (rc != 0 && errno == EINVAL && IsPseudoTerminal(fd)) {
        // A pseudo-terminal carries bytes without framing, and newer kernels refuse a
        // character size or parity they cannot emulate: take 8 bits without parity there.
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD);
        tio.c_cflag |= CS8;
        rc = ::tcsetattr(fd, TCSANOW, &tio);
    }
    if (rc != 0) {
        const LinkError e = Fail(LinkError::OpenFailed, "configure");
        ::close(fd);
        return e;
    }
    ::tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    return LinkError::None;
}

} // namespace kestrace::link
