// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusLink.h"

#include <cerrno>
#include <cstring>
#include <modbus/modbus.h>

namespace kestrace::modbus {

using link::LinkError;
using link::WaitStage;

namespace {

// Splits milliseconds into the whole seconds and remaining microseconds that libmodbus setters
// take: 1500 becomes 1 s and 500000 us. The remainder stays below the one million microseconds
// they refuse.
void SetTimeout(modbus_t* ctx, int ms, int (*set)(modbus_t*, uint32_t, uint32_t)) {
    set(ctx, std::uint32_t(ms / 1000), std::uint32_t(ms % 1000) * 1000u);
}

char ParityLetter(int parity) {
    return parity == 1 ? 'O' : parity == 2 ? 'E' : 'N';
}

// libmodbus reports a Modbus exception as MODBUS_ENOBASE plus its code, so exception 2 arrives as
// MODBUS_ENOBASE + 2. Its own errors, such as EMBBADCRC, start right above EMBXGTAR and are not
// exceptions.
bool IsException(int err) {
    return err > MODBUS_ENOBASE && err <= EMBXGTAR;
}

} // namespace

Link::Link(LinkSettings settings) : m_settings(std::move(settings)) {}

Link::~Link() {
    Close();
}

std::string PortNameOf(const LinkSettings& settings) {
    return settings.rtu ? settings.portName : settings.host + ":" + std::to_string(settings.port);
}

// Starts from a closed link, so calling it again replaces the connection. The new context stays in
// a local until it is connected; a non-null m_ctx therefore means an open link. m_bAnswered is not
// reset here and outlives a reconnect.
LinkError Link::Open() {
    Close();
    // Only opening clears the record: a request that succeeds on an open link leaves the previous
    // failure in Fault().
    m_fault = {};
    if (m_settings.rtu && m_settings.device.empty()) {
        // The serial-port map knows no device for the COMn.
        Fail("open", ENOENT, 0);
        return m_fault.error;
    }
    modbus_t* ctx = nullptr;
    if (m_settings.rtu) {
        ctx = modbus_new_rtu(m_settings.device.c_str(), m_settings.baudRate,
                             ParityLetter(m_settings.parity), m_settings.dataBits,
                             m_settings.stopBits);
    } else {
        const std::string service = std::to_string(m_settings.port);
        // This variant takes host and port as text and resolves names.
        ctx = modbus_new_tcp_pi(m_settings.host.c_str(), service.c_str());
    }
    if (!ctx) {
        return Fail("open", errno, 0);
    }
    // Must come before modbus_connect, which on TCP uses the response timeout as its own limit.
    SetTimeout(ctx, m_settings.replyTimeoutMs, modbus_set_response_timeout);
    SetTimeout(ctx, m_settings.byteTimeoutMs, modbus_set_byte_timeout);
    modbus_set_slave(ctx, m_settings.unit);
    if (modbus_connect(ctx) != 0) {
        // Saved first, because modbus_free may overwrite errno.
        const int err = errno;
        modbus_free(ctx);
        return Fail(m_settings.rtu ? "open" : "connect", err, 0);
    }
    m_ctx = ctx;
    return LinkError::None;
}

void Link::Close() {
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
}

// Runs `call`, which returns a negative value and sets errno on failure. A link that Fail closed
// is reopened here, so callers need not call Open themselves; if that fails, the fault names the
// opening and not `operation`.
template <class Call> LinkError Link::Request(const char* operation, Call call) {
    if (!m_ctx && Open() != LinkError::None) {
        return m_fault.error;
    }
    // A serial line may lose or damage a reply; TCP does not, and a silent peer on it
    // would only cost a second wait.
    const int most = m_settings.rtu ? 2 : 1;
    for (int attempt = 1;; ++attempt) {
        if (call(m_ctx) >= 0) {
            m_bAnswered = true;
            return LinkError::None;
        }
        const int err = errno;
        // An exception also proves that the unit is there, so it counts as an answer.
        m_bAnswered = m_bAnswered || IsException(err);
        // Exceptions and lost connections are not repeated. A write whose reply was lost may
        // already have taken effect, so the device can receive it twice with the same values.
        const bool retry = err == ETIMEDOUT || err == EMBBADCRC || err == EMBBADDATA;
        if (attempt >= most || !retry) {
            return Fail(operation, err, attempt);
        }
        // Drops what is left of the damaged reply, which the second attempt would otherwise read
        // as its own.
        modbus_flush(m_ctx);
    }
}

LinkError Link::Read(const ReadBlock& block, BlockData& out) {
    out.registers.clear();
    out.bits.clear();
    const bool bits = IsBitArea(block.area);
    if (bits) {
        // libmodbus writes straight into this buffer, so it needs its full size beforehand. After
        // a failure it still holds block.count items, so the result must be checked before using
        // them.
        out.bits.resize(block.count);
    } else {
        out.registers.resize(block.count);
    }
    return Request("read", [&](modbus_t* ctx) {
        switch (block.area) {
        case Area::HoldingRegister:
            return modbus_read_registers(ctx, block.first, block.count, out.registers.data());
        case Area::InputRegister:
            return modbus_read_input_registers(ctx, block.first, block.count, out.registers.data());
        case Area::Coil:
            return modbus_read_bits(ctx, block.first, block.count, out.bits.data());
        case Area::DiscreteInput:
            return modbus_read_input_bits(ctx, block.first, block.count, out.bits.data());
        }
        return -1;
    });
}

LinkError Link::WriteRegisters(std::uint16_t address, const std::uint16_t* values, int count) {
    return Request("write", [&](modbus_t* ctx) {
        // One value goes out as function 6 (write single register), several as function 16.
        return count == 1 ? modbus_write_register(ctx, address, values[0])
                          : modbus_write_registers(ctx, address, count, values);
    });
}

LinkError Link::WriteBit(const Element& element, bool on) {
    return Request("write", [&](modbus_t* ctx) {
        if (element.area == Area::Coil) {
            return modbus_write_bit(ctx, element.address, on ? 1 : 0);
        }
        // Mask write: the device changes the one bit, so nothing it wrote meanwhile is lost.
        const auto mask = std::uint16_t(1u << element.bit);
        // The device keeps the bits set in the first mask and takes the others from the second.
        // For bit 3 the masks are 0xFFF7 and 0x0008 to set it, or 0xFFF7 and 0 to clear it.
        // element.bit must be 0 to 15.
        return modbus_mask_write_register(ctx, element.address, std::uint16_t(~mask),
                                          on ? mask : std::uint16_t(0));
    });
}

// Turns an errno value into the fault record and closes the link where it can't be used further.
// The order of the tests matters: exceptions and time-outs are sorted out before the operation's
// name decides.
LinkError Link::Fail(const char* operation, int err, int attempts) {
    link::LinkFault f;
    f.port = PortName();
    f.device = m_settings.rtu ? m_settings.device : std::string();
    f.operation = operation;
    f.attempts = attempts;
    if (IsException(err)) {
        f.error = LinkError::Rejected;
        f.modbusException = err - MODBUS_ENOBASE;
        f.operation.clear();
    } else if (err == ETIMEDOUT) {
        // libmodbus does not say whether no byte came or the reply stopped halfway; the
        // first wait is the long one.
        f.error = LinkError::Timeout;
        f.stage = WaitStage::FirstByte;
        f.waitedMs = m_settings.replyTimeoutMs;
        // A connect that timed out is no missing reply: it becomes ConnectFailed, but keeps the
        // time waited.
        if (std::strcmp(operation, "connect") == 0) {
            f.error = LinkError::ConnectFailed;
            f.sysError = err;
            f.stage = WaitStage::None;
        } else if (!m_bAnswered) {
            // The link is open but nothing ever came back: a unit id the device is not (a
            // gateway, or a serial device, stays silent for it) is the likeliest cause.
            f.silentUnit = m_settings.unit;
        }
    } else if (err >= EMBBADCRC && err <= EMBBADSLAVE) {
        f.error = LinkError::BadReply;
        f.note = modbus_strerror(err);
    } else if (std::strcmp(operation, "connect") == 0) {
        f.error = LinkError::ConnectFailed;
        f.sysError = err;
    } else if (std::strcmp(operation, "open") == 0) {
        // ENOENT comes from a missing device path, or from Open itself when the settings hold no
        // device.
        f.error = err == ENOENT ? LinkError::NoSuchPort : LinkError::OpenFailed;
        f.sysError = err;
    } else {
        // These codes mean that the connection or its descriptor is gone; other system errors
        // count as Io.
        f.error = err == ECONNRESET || err == EPIPE || err == EBADF || err == ENOTCONN
                      ? LinkError::Closed
                      : LinkError::Io;
        f.sysError = err;
    }
    if (link::BreaksLink(f.error) || f.error == LinkError::Timeout) {
        // A late reply must not be taken for the next request's: start afresh.
        Close();
    }
    m_fault = std::move(f);
    return m_fault.error;
}

} // namespace kestrace::modbus
