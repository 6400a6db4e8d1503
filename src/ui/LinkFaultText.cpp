// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFaultText.h"

#include "lib/communicater/SerialPortMap.h"
#include "ui/resources/StringTable.h"

#include <cerrno>
#include <cstring>

using kestrace::link::LinkError;
using kestrace::link::LinkFault;
using kestrace::link::WaitStage;

namespace {

// Turns a link fault into text for the user. LinkFaultText builds the line that names the peer or
// port and puts the sentence from LinkFaultCause below it. LinkFaultCause switches on the kind of
// error and hands open, connect and reply faults to helpers that look closer, at the system error
// or at the wait that ran out. The words come from the string table, so the arguments of each
// ResFormat call must stay in the order its string expects.
QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Statuses count from 1 and the array's order is the mapping: status 3 reads kTexts[2], the
// refused text. Zero, negative and too large values get the text for other statuses instead of an
// index outside the array.
QString PlcStatusText(int status) {
    static const int kTexts[] = {IDS_PLC_STATUS_UNKNOWN_COMMAND, IDS_PLC_STATUS_BAD_REQUEST,
                                 IDS_PLC_STATUS_REFUSED,         IDS_PLC_STATUS_BAD_ELEMENT,
                                 IDS_PLC_STATUS_BAD_VALUE,       IDS_PLC_STATUS_NOT_READY,
                                 IDS_PLC_STATUS_BAD_CHANNEL};
    const int count = int(sizeof kTexts / sizeof kTexts[0]);
    return LoadResString(status >= 1 && status <= count ? kTexts[status - 1]
                                                        : IDS_PLC_STATUS_OTHER);
}

QString OpenCause(const LinkFault& f) {
    switch (f.sysError) {
    case EACCES:
    case EPERM:
        return LoadResString(IDS_CAUSE_PERMISSION);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return LoadResString(IDS_CAUSE_NO_DEVICE);
    case EBUSY:
        return LoadResString(IDS_CAUSE_BUSY);
    case ENOTTY:
        return LoadResString(IDS_CAUSE_NOT_SERIAL);
    // An error without advice of its own still names the operation that failed and the system's
    // words for it.
    default:
        return ResFormat(IDS_CAUSE_OPEN_FAILED, QString::fromStdString(f.operation),
                         SystemWords(f.sysError));
    }
}

QString ConnectCause(const LinkFault& f) {
    switch (f.sysError) {
    case ECONNREFUSED:
        return LoadResString(IDS_CAUSE_CONNECT_REFUSED);
    case ETIMEDOUT:
        return ResFormat(IDS_CAUSE_CONNECT_TIMEOUT, f.waitedMs);
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
        return LoadResString(IDS_CAUSE_UNREACHABLE);
    default:
        return ResFormat(IDS_CAUSE_CONNECT_FAILED, SystemWords(f.sysError));
    }
}

// A reply that did not come as it should: the wait that ran out says the most.
QString ReplyCause(const LinkFault& f) {
    switch (f.stage) {
    case WaitStage::FirstByte:
        // Unit 0 counts as a known unit; a negative number means none is known. A colon in the
        // port marks a network peer, the same test LinkFaultText makes, and chooses between the
        // two wordings.
        if (f.silentUnit >= 0) {
            return ResFormat(f.port.find(':') != std::string::npos ? IDS_CAUSE_UNIT_SILENT
                                                                   : IDS_CAUSE_UNIT_SILENT_RTU,
                             f.waitedMs, f.attempts, f.silentUnit);
        }
        return ResFormat(IDS_CAUSE_NO_REPLY, f.waitedMs, f.attempts);
    case WaitStage::NextByte:
        return ResFormat(IDS_CAUSE_STALLED, f.waitedMs, f.attempts);
    case WaitStage::WholeReply:
        return ResFormat(IDS_CAUSE_TOO_SLOW, f.waitedMs, f.attempts);
    // No wait ran out, so bytes did come: the fault falls through to the text for a damaged reply.
    case WaitStage::None:
        break;
    }
    return ResFormat(IDS_CAUSE_DAMAGED, f.attempts);
}

} // namespace

QString LinkFaultCause(const LinkFault& f) {
    switch (f.error) {
    case LinkError::None:
        return {};
    case LinkError::NoSuchPort:
        return ResFormat(IDS_CAUSE_NOT_IN_MAP, CSerialPortMap::DeviceDir());
    case LinkError::OpenFailed:
        return OpenCause(f);
    case LinkError::ConnectFailed:
        return ConnectCause(f);
    case LinkError::Timeout:
    case LinkError::BadReply:
        return ReplyCause(f);
    case LinkError::Rejected:
        // A positive exception code selects the Modbus texts; without one the refusal is explained
        // by the PLC's own status below.
        if (f.modbusException > 0) {
            // The lookup can give null for a code it has no name for; the message then shows a
            // question mark beside the number.
            const char* name = kestrace::link::ModbusExceptionName(f.modbusException);
            const QString words = QString::fromLatin1(name ? name : "?");
            const QString element = QString::fromStdString(f.element);
            const QString registers = QString::fromStdString(f.registers);
            // The text grows with what is known: the exception alone, then registers and element
            // without a type in the block wording, then the element with its type and registers.
            if (registers.isEmpty()) {
                return ResFormat(IDS_CAUSE_MODBUS_EXCEPTION, f.modbusException, words);
            }
            if (f.elementType.empty()) {
                return ResFormat(IDS_CAUSE_MODBUS_EXCEPTION_BLOCK, registers, element,
                                 f.modbusException, words);
            }
            return ResFormat(IDS_CAUSE_MODBUS_EXCEPTION_AT, element,
                             QString::fromStdString(f.elementType), registers, f.modbusException,
                             words);
        }
        return ResFormat(IDS_CAUSE_PLC_REFUSED, f.plcStatus, PlcStatusText(f.plcStatus));
    case LinkError::Closed:
        return LoadResString(IDS_CAUSE_CLOSED);
    case LinkError::Io:
        return ResFormat(IDS_CAUSE_IO, QString::fromStdString(f.operation),
                         SystemWords(f.sysError));
    case LinkError::BadArgument:
        return ResFormat(IDS_CAUSE_BAD_REQUEST, QString::fromStdString(f.note));
    }
    // Each case above returns, so this is reached just by a value that has no case.
    return {};
}

QString LinkFaultText(const LinkFault& f) {
    const QString port = QString::fromStdString(f.port);
    QString where;
    // The colon is tested before the device, so a network peer is named as such even if a device
    // is set.
    if (f.port.find(':') != std::string::npos) {
        where = ResFormat(IDS_CAUSE_PEER, port);
    } else if (!f.device.empty()) {
        where = ResFormat(IDS_CAUSE_PORT_DEVICE, port, QString::fromStdString(f.device));
    } else if (!port.isEmpty()) {
        where = ResFormat(IDS_CAUSE_PORT, port);
    }
    const QString cause = LinkFaultCause(f);
    // The line break is added between two non-empty parts, so a fault without a port starts
    // directly with its cause.
    if (where.isEmpty() || cause.isEmpty()) {
        return where + cause;
    }
    return where + QLatin1Char('\n') + cause;
}
