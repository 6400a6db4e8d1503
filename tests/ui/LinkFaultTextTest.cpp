// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkFaultText.h"
#include "ui/resources/Language.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using kestrace::link::LinkError;
using kestrace::link::LinkFault;
using kestrace::link::WaitStage;

// Checks the words a user reads when a link fails, in English and Chinese. Small builders fill a
// fault record in layers: a serial or network base first, then what was waited for, refused or
// left silent. A table pairs such records with the full expected text, and a loop renders each
// record once per language. The record itself stays the same between the two, so the wording
// depends on the language set at the time of the call. That setting is shared by the process and
// is put back to English after the table.
LinkFault Serial(LinkError error, const std::string& operation = {}, int sysError = 0) {
    LinkFault f;
    f.error = error;
    f.port = "COM3";
    f.device = "/dev/ttyUSB0";
    f.operation = operation;
    f.sysError = sysError;
    return f;
}

// The device path stays empty. The expected texts then open with Peer and the address, where a
// serial fault opens with Port and the device in brackets.
LinkFault Peer(LinkError error, int sysError = 0) {
    LinkFault f;
    f.error = error;
    f.port = "192.168.1.10:9016";
    f.operation = "connect";
    f.sysError = sysError;
    return f;
}

// The stage picks the sentence: FirstByte says no reply came, NextByte that it stopped halfway,
// WholeReply that it was not complete in time. With stage None and a bad reply the text speaks of
// damage and leaves the time out, so the 0 ms given there does not show. The two attempts appear
// as "(2 tries)".
LinkFault Waited(LinkError error, WaitStage stage, int ms) {
    LinkFault f = Serial(error);
    f.stage = stage;
    f.waitedMs = ms;
    f.attempts = 2;
    return f;
}

// Clears the "connect" that Peer() put in, since a refusal by the PLC comes after the connection
// was made. The status number is quoted even when it has no known meaning, as with 99.
LinkFault Refused(int status) {
    LinkFault f = Peer(LinkError::Rejected);
    f.operation.clear();
    f.attempts = 1;
    f.plcStatus = status;
    return f;
}

// Builds on a refusal with status -1, and the text then quotes the Modbus exception in place of a
// PLC status. The type decides the wording: with DINT the device refused one element, HR199 as
// HR199..HR200; with an empty type it refused a read that served several elements, HR0..HR121 for
// HR0 and HR120.
LinkFault ModbusRefused(const std::string& element, const std::string& type,
                        const std::string& registers) {
    LinkFault f = Refused(-1);
    f.port = "192.168.1.20:502";
    f.modbusException = 2;
    f.element = element;
    f.elementType = type;
    f.registers = registers;
    return f;
}

// Takes a copy, so it can be laid over either base. The unit number adds a hint to a timeout, and
// the hint differs by link: over TCP it mentions gateways, on a serial line the wiring, baud rate
// and format.
LinkFault SilentUnit(LinkFault f) {
    f.silentUnit = 7;
    return f;
}

// The texts are UTF-16 literals, which QString::fromUtf16() reads up to the closing zero, so both
// languages are compared character by character, line breaks included.
struct Case {
    const char* what;
    LinkFault fault;
    const char16_t* english;
    const char16_t* chinese;
};

TEST(LinkFaultText, NamesWhereAndWhatFailedInTheUsersLanguage) {
    const Case cases[] = {
        {"permission denied", Serial(LinkError::OpenFailed, "open", EACCES),
         u"Port: COM3 (/dev/ttyUSB0)\nCould not open the device: permission denied. Join the "
         u"'dialout' group (sudo usermod -aG dialout $USER), then log out and in again.",
         u"端口：COM3（/dev/ttyUSB0）\n无法打开设备：权限不足。请加入 dialout 组（sudo usermod "
         u"-aG dialout $USER），然后注销并重新登录。"},
        {"device gone", Serial(LinkError::OpenFailed, "open", ENOENT),
         u"Port: COM3 (/dev/ttyUSB0)\nCould not open the device: no such device. Check that the "
         u"adapter is plugged in.",
         u"端口：COM3（/dev/ttyUSB0）\n无法打开设备：设备不存在。请检查适配器是否已插好。"},
        {"in use", Serial(LinkError::OpenFailed, "open", EBUSY),
         u"Port: COM3 (/dev/ttyUSB0)\nCould not open the device: another program is using it.",
         u"端口：COM3（/dev/ttyUSB0）\n无法打开设备：另一个程序正在使用它。"},
        {"silent", Waited(LinkError::Timeout, WaitStage::FirstByte, 300),
         u"Port: COM3 (/dev/ttyUSB0)\nNo reply within 300 ms (2 tries).",
         u"端口：COM3（/dev/ttyUSB0）\n300 毫秒内无应答（已尝试 2 次）。"},
        {"stalled", Waited(LinkError::BadReply, WaitStage::NextByte, 166),
         u"Port: COM3 (/dev/ttyUSB0)\nThe reply stopped halfway: no byte for 166 ms (2 tries).",
         u"端口：COM3（/dev/ttyUSB0）\n应答中途停止：166 毫秒内没有新的字节（已尝试 2 次）。"},
        {"trickling", Waited(LinkError::Timeout, WaitStage::WholeReply, 716),
         u"Port: COM3 (/dev/ttyUSB0)\nThe reply did not come whole within 716 ms (2 tries).",
         u"端口：COM3（/dev/ttyUSB0）\n应答未能在 716 毫秒内完整到达（已尝试 2 次）。"},
        {"damaged", Waited(LinkError::BadReply, WaitStage::None, 0),
         u"Port: COM3 (/dev/ttyUSB0)\nThe replies were damaged (2 tries): check the cable, the "
         u"baud rate and the format.",
         u"端口：COM3（/dev/ttyUSB0）\n应答已损坏（已尝试 2 次）：请检查电缆、波特率和数据格式。"},
        {"refused by the PLC", Refused(4),
         u"Peer: 192.168.1.10:9016\nThe PLC refused the request with status 4: no such element.",
         u"对端：192.168.1.10:9016\nPLC 拒绝了请求，状态 4：元件不存在。"},
        {"unknown PLC status", Refused(99),
         u"Peer: 192.168.1.10:9016\nThe PLC refused the request with status 99: unknown status.",
         u"对端：192.168.1.10:9016\nPLC 拒绝了请求，状态 99：未知状态。"},
        {"connection refused", Peer(LinkError::ConnectFailed, ECONNREFUSED),
         u"Peer: 192.168.1.10:9016\nThe connection was refused: nothing accepts connections on "
         u"that port.",
         u"对端：192.168.1.10:9016\n连接被拒绝：该端口上没有程序接受连接。"},
        {"a Modbus element refused", ModbusRefused("HR199", "DINT", "HR199..HR200"),
         u"Peer: 192.168.1.20:502\nThe device refused HR199 as DINT (HR199..HR200) with Modbus "
         u"exception 2: ILLEGAL DATA ADDRESS.",
         u"对端：192.168.1.20:502\n设备拒绝了 HR199（DINT 类型，HR199..HR200），Modbus异常码 "
         u"2：ILLEGAL DATA ADDRESS。"},
        {"a Modbus read refused", ModbusRefused("HR0, HR120", "", "HR0..HR121"),
         u"Peer: 192.168.1.20:502\nThe device refused the read of HR0..HR121 (for HR0, HR120) "
         u"with Modbus exception 2: ILLEGAL DATA ADDRESS.",
         u"对端：192.168.1.20:502\n设备拒绝了对 HR0..HR121 的读取（用于 HR0, HR120），Modbus异常码 "
         u"2：ILLEGAL DATA ADDRESS。"},
        {"a silent unit over TCP", SilentUnit([] {
             // Built in place because Waited() starts from a serial port, and this row needs a
             // network peer that accepted the connection and then said nothing.
             LinkFault f = Peer(LinkError::Timeout);
             f.stage = WaitStage::FirstByte;
             f.waitedMs = 1000;
             f.attempts = 1;
             return f;
         }()),
         u"Peer: 192.168.1.10:9016\nNo reply within 1000 ms (1 tries), though the connection "
         u"stands: the device may not be unit 7. Many gateways stay silent for a unit they do not "
         u"know; check the unit id.",
         u"对端：192.168.1.10:9016\n连接已建立，但 1000 毫秒内无应答（已尝试 1 "
         u"次）：设备可能不是单元 "
         u"7。许多网关对未知单元不作应答；请检查单元ID。"},
        {"a silent unit on a serial line",
         SilentUnit(Waited(LinkError::Timeout, WaitStage::FirstByte, 1000)),
         u"Port: COM3 (/dev/ttyUSB0)\nNo reply within 1000 ms (2 tries): the device may not be "
         u"unit 7; check the unit id, the wiring, the baud rate and the format.",
         u"端口：COM3（/dev/ttyUSB0）\n1000 毫秒内无应答（已尝试 2 次）：设备可能不是单元 "
         u"7；请检查单元ID、接线、波特率和数据格式。"},
        {"hung up", Peer(LinkError::Closed),
         u"Peer: 192.168.1.10:9016\nThe link closed: the peer hung up or the device went away.",
         u"对端：192.168.1.10:9016\n连接已断开：对端已挂断或设备已移除。"},
    };
    // The language is switched before each call, as the text is made at that moment. The row's
    // name is printed on failure, and the remaining rows still run.
    for (const Case& c : cases) {
        SetUiLanguage(LANGID_ENGLISH);
        EXPECT_EQ(LinkFaultText(c.fault), QString::fromUtf16(c.english)) << c.what;
        SetUiLanguage(LANGID_CHINESE);
        EXPECT_EQ(LinkFaultText(c.fault), QString::fromUtf16(c.chinese)) << c.what;
    }
    SetUiLanguage(LANGID_ENGLISH);
}

TEST(LinkFaultText, ConnectTimeOutAndUnmappedErrorsUseTheirNumbersAndTheSystemsWords) {
    SetUiLanguage(LANGID_ENGLISH);
    // For a connection that timed out, the sentence takes its number from the time waited, here
    // 1000 ms, and not the system's words for the error.
    LinkFault f = Peer(LinkError::ConnectFailed, ETIMEDOUT);
    f.waitedMs = 1000;
    // LinkFaultCause() gives the sentence alone, without the Peer or Port line that
    // LinkFaultText() puts above it.
    EXPECT_EQ(LinkFaultCause(f), QStringLiteral("No answer to the connection within 1000 ms."));
    // EIO has no sentence of its own, unlike EACCES, ENOENT and EBUSY in the table. The text falls
    // back on the system's message and adds the failed step in brackets, so the expected string
    // relies on the system giving its messages in English.
    f = Serial(LinkError::OpenFailed, "configure", EIO);
    EXPECT_EQ(LinkFaultCause(f),
              QStringLiteral("Could not open the device (configure): Input/output error."));
    // A record without a fault gives an empty text, not a heading with nothing below it.
    EXPECT_EQ(LinkFaultText(LinkFault()), QString());
}

} // namespace
