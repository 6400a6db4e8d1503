// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "acquisition/TrackPlane.h"
#include "lib/communicater/modbus/ModbusElement.h"
#include "lib/support/GcmDataType.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <cmath>
#include <netdb.h>

namespace {

// Turns the arguments of the record, circle and contour commands into option structs, and a link
// text into its settings. Each command parser walks the list once with an index that the helpers
// move over the values they take, and checks what concerns several options after the loop, so the
// flags may come in any order. The first problem ends the parse with an empty result and its
// reason in the caller's error string. ParseLinkArgument cuts off the kind of link and leaves the
// rest to the helpers for serial, TCP and unit parts. A host name is looked up during the parse,
// which can take time.
bool ParseSerialFormat(const QString& text, tagSerialInfo& info) {
    // Compiled once and reused. The pattern takes the whole text, such as "8N1" or "7e2", and lets
    // through nothing but valid digits and letters, so the conversions below cannot fail; without
    // a match info stays as it was.
    static const QRegularExpression re(QStringLiteral("^([78])([NOEnoe])([12])$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    info.nDataBits = m.captured(1).toInt();
    const QChar parity = m.captured(2).at(0).toUpper();
    // The parity is coded as 0 for none, 1 for odd and 2 for even. The pattern leaves E as the one
    // letter for the last case.
    info.nParity = parity == QLatin1Char('N') ? 0 : parity == QLatin1Char('O') ? 1 : 2;
    info.nStopBits = m.captured(3).toInt();
    return true;
}

// The IPv4 address of a dotted quad or a host name, in network byte order.
bool ResolveIpv4(const QString& host, std::int32_t& address) {
    in_addr a{};
    // A numeric address is tried first, so it needs no name lookup. inet_pton returns 1 just for a
    // well-formed one; anything else is then taken for a host name.
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &a) == 1) {
        address = std::int32_t(a.s_addr);
        return true;
    }
    addrinfo hints{};
    // Restricts the answers to IPv4, which is also what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    // The first answer is used, its bytes kept in network order as above. It must be copied out
    // before the list is freed.
    address = std::int32_t(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return true;
}

// The number behind a prefix in either case: "COM3" and "com3" give 3. A wrong prefix, a missing
// number, other text or a negative one gives -1. Zero passes, so a caller that counts from 1 must
// check that itself.
int NumberAfter(const QString& text, const QString& prefix) {
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) {
        return -1;
    }
    bool ok = false;
    const int n = text.mid(prefix.size()).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// The value after the flag at args[i], moving i onto it; empty with the reason when none.
std::optional<QString> TakeValue(const QStringList& args, int& i, QString& error) {
    // Flag names are checked after their value is taken, so a flag at the end of the list may be
    // unknown or merely lack its value; the message names both.
    if (i + 1 >= args.size()) {
        error = QStringLiteral("unknown argument or missing value: ") + args[i];
        return std::nullopt;
    }
    // Leaves i on the value, so the caller's own ++i goes on to the next flag. The caller's
    // reference to the flag was bound before and still names it.
    return args[++i];
}

} // namespace

namespace {

// COMn[@RATE[,8N1]] into the settings; false with the reason.
bool ParseSerialPart(const QString& text, const QString& form, tagSerialInfo& info,
                     QString& error) {
    // "COM3@19200,8N1" falls into "COM3" and "19200,8N1". A split gives at least one part, so
    // parts[0] exists even for an empty text.
    const QStringList parts = text.split(QLatin1Char('@'));
    info.nComPort = NumberAfter(parts[0], QStringLiteral("COM"));
    // Catches the -1 of NumberAfter and COM0 alike, and a second @.
    if (info.nComPort < 1 || parts.size() > 2) {
        error = QStringLiteral("expected ") + form + QStringLiteral(", got ") + text;
        return false;
    }
    // Without an @ the rate and format keep the values info came with; with a rate alone the
    // format does.
    if (parts.size() == 2) {
        const QStringList rate = parts[1].split(QLatin1Char(','));
        bool ok = false;
        info.nBaudRate = rate[0].toInt(&ok);
        // The format is parsed last and just when it is there, after the rate has passed. On
        // failure info may be half filled, which is why ParseLinkArgument then drops the whole
        // link.
        if (!ok || info.nBaudRate <= 0 || rate.size() > 2 ||
            (rate.size() == 2 && !ParseSerialFormat(rate[1], info))) {
            error =
                QStringLiteral("expected a rate and a format such as @19200,8N1, got ") + parts[1];
            return false;
        }
    }
    return true;
}

// HOST[:PORT] into the settings; false with the reason.
bool ParseTcpPart(const QString& text, tagSerialInfo& info, QString& error) {
    QString host = text;
    // Without a colon nNetPort is left alone, so the caller's preset is the default port.
    // "plc:1502" gives the host "plc" and port 1502.
    const int portAt = text.lastIndexOf(QLatin1Char(':'));
    if (portAt >= 0) {
        bool ok = false;
        info.nNetPort = text.mid(portAt + 1).toInt(&ok);
        host = text.left(portAt);
        // Checked before the host is resolved, so a mistyped port is reported without waiting for
        // a lookup.
        if (!ok || info.nNetPort < 1 || info.nNetPort > 65535) {
            error =
                QStringLiteral("expected a TCP port from 1 to 65535, got ") + text.mid(portAt + 1);
            return false;
        }
    }
    if (host.isEmpty() || !ResolveIpv4(host, info.dwIPAddress)) {
        error = QStringLiteral("no IPv4 address for the host '") + host + QLatin1Char('\'');
        return false;
    }
    return true;
}

// A trailing /UNIT taken off `text` (unit 1 without one); false with the reason.
bool TakeUnit(QString& text, std::int32_t& unit, QString& error) {
    // "COM3@19200,8E1/17" gives unit 17 and leaves "COM3@19200,8E1" in text. Without a slash
    // neither text nor unit is touched, and the unit's preset stands.
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return true;
    }
    bool ok = false;
    unit = text.mid(slash + 1).toInt(&ok);
    // The whole range of the one-byte unit id. Modbus RTU allows less, which ParseLinkArgument
    // checks afterwards.
    if (!ok || unit < 0 || unit > 255) {
        error =
            QStringLiteral("expected a Modbus unit id from 0 to 255, got ") + text.mid(slash + 1);
        return false;
    }
    text = text.left(slash);
    return true;
}

} // namespace

std::optional<tagLinkChoice> ParseLinkArgument(const QString& strLink, QString& error) {
    tagLinkChoice link;
    // The first colon ends the kind; a later one, as in tcp:HOST:PORT, stays in the rest for
    // ParseTcpPart. With no colon left(-1) returns the whole text, so a bare "tcp" is known as a
    // kind and then fails for its empty host.
    const int colon = strLink.indexOf(QLatin1Char(':'));
    const QString kind = strLink.left(colon).toLower();
    QString rest = colon < 0 ? QString() : strLink.mid(colon + 1);
    if (kind == QLatin1String("serial")) {
        link.nInterface = INTERFACE_SERIAL;
        if (!ParseSerialPart(rest, QStringLiteral("serial:COMn[@RATE[,8N1]]"), link.info, error)) {
            return std::nullopt;
        }
        return link;
    }
    if (kind == QLatin1String("tcp")) {
        link.nInterface = INTERFACE_ETHERNET;
        if (!ParseTcpPart(rest, link.info, error)) {
            return std::nullopt;
        }
        return link;
    }
    if (kind == QLatin1String("usb")) {
        link.nInterface = INTERFACE_USB;
        // USB numbers start at 0, unlike COM ports, so just the -1 of NumberAfter is refused.
        link.info.nUSBIndex = NumberAfter(rest, QStringLiteral("USB"));
        if (link.info.nUSBIndex < 0) {
            error = QStringLiteral("expected usb:USBn, got ") + strLink;
            return std::nullopt;
        }
        return link;
    }
    if (kind == QLatin1String("modbus-tcp")) {
        link.nInterface = INTERFACE_MODBUS;
        // The standard Modbus TCP port, set before the parse so that a port in the argument
        // overrides it.
        link.info.nNetPort = 502;
        // The unit has to come off first: in "plc:1502/3" the text behind the colon would
        // otherwise be "1502/3" and fail as a port.
        if (!TakeUnit(rest, link.modbus.nUnit, error) || !ParseTcpPart(rest, link.info, error)) {
            return std::nullopt;
        }
        return link;
    }
    if (kind == QLatin1String("modbus-rtu")) {
        link.nInterface = INTERFACE_MODBUS;
        link.modbus.bRtu = 1;
        // As for TCP, the unit goes first, or "8E1/17" would not match the serial format.
        if (!TakeUnit(rest, link.modbus.nUnit, error) ||
            !ParseSerialPart(rest, QStringLiteral("modbus-rtu:COMn[@RATE[,8E1]][/UNIT]"), link.info,
                             error)) {
            return std::nullopt;
        }
        if (link.modbus.nUnit < 1 || link.modbus.nUnit > 247) {
            error = QStringLiteral("a Modbus RTU unit id is from 1 to 247, got ") +
                    QString::number(link.modbus.nUnit);
            return std::nullopt;
        }
        return link;
    }
    error = QStringLiteral("a link is serial:COMn[@RATE[,8N1]], tcp:HOST[:PORT], usb:USBn, "
                           "modbus-tcp:HOST[:PORT][/UNIT] or modbus-rtu:COMn[@RATE[,8E1]][/UNIT], "
                           "got ") +
            strLink;
    return std::nullopt;
}

std::optional<tagRecordOptions> ParseRecordOptions(const QStringList& args, QString& error) {
    tagRecordOptions o;
    // Stand when --channels or --types is not given. Each flag replaces its whole list, and the
    // two lists are matched up by position after the loop.
    QStringList names = {QStringLiteral("D0"), QStringLiteral("D1"), QStringLiteral("D2")};
    QStringList types = {QStringLiteral("INT"), QStringLiteral("INT"), QStringLiteral("INT")};
    bool haveLink = false;
    bool haveEnd = false;
    // Kept apart until the end because --link replaces o.link as a whole: written straight into
    // it, a --word-order given before --link would be lost.
    bool lowWordFirst = false;
    bool triggerOptions = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool triggerOk = true;
        // The trigger options are offered first, since their parser takes its own values and moves
        // i itself. A true result means that the argument was one of them; triggerOk then tells
        // whether it could be read.
        if (TakeTriggerOption(args, i, o.trigger, triggerOk, error)) {
            if (!triggerOk) {
                return std::nullopt;
            }
            triggerOptions = true;
            continue;
        }
        const auto taken = TakeValue(args, i, error);
        if (!taken) {
            return std::nullopt;
        }
        const QString& value = *taken;
        bool ok = true;
        if (arg == QLatin1String("--link")) {
            const auto link = ParseLinkArgument(value, error);
            if (!link) {
                return std::nullopt;
            }
            o.link = *link;
            haveLink = true;
        } else if (arg == QLatin1String("--word-order")) {
            // Both words are compared, so that a misspelt order is refused and not quietly read as
            // high-first.
            ok = value == QLatin1String("high-first") || value == QLatin1String("low-first");
            lowWordFirst = value == QLatin1String("low-first");
        } else if (arg == QLatin1String("--channels")) {
            names = value.split(QLatin1Char(','));
        } else if (arg == QLatin1String("--types")) {
            types = value.split(QLatin1Char(','));
        } else if (arg == QLatin1String("--period")) {
            o.nPeriodMs = value.toUInt(&ok);
            // Tested after the conversion: text, a negative number or one too large for the type
            // has already made ok false.
            ok = ok && o.nPeriodMs >= 1 && o.nPeriodMs <= 200;
        } else if (arg == QLatin1String("--duration")) {
            o.dDurationS = value.toDouble(&ok);
            ok = ok && o.dDurationS > 0;
            haveEnd = true;
        } else if (arg == QLatin1String("--points")) {
            o.nPoints = value.toULongLong(&ok);
            ok = ok && o.nPoints > 0;
            // Either limit is enough to end a recording, and both may be given.
            haveEnd = true;
        } else if (arg == QLatin1String("--out")) {
            o.strOut = value;
        } else {
            error = QStringLiteral("unknown argument: ") + arg;
            return std::nullopt;
        }
        if (!ok) {
            error = QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value;
            return std::nullopt;
        }
    }
    if (!haveLink || !haveEnd || o.strOut.isEmpty()) {
        error = QStringLiteral("record needs --link, --duration or --points, and --out");
        return std::nullopt;
    }
    // Options that refine a trigger mean nothing without one. This has to wait for the end of the
    // loop, as --trigger may follow them.
    if (triggerOptions && !o.trigger.Active()) {
        error = QStringLiteral("--and, --or, --hysteresis, --pre, --post, --holdoff, --single and "
                               "--count go with --trigger");
        return std::nullopt;
    }
    // Must come before the loop below, which reads three entries of each list.
    if (names.size() != 3 || types.size() != 3) {
        error = QStringLiteral("three channels and three types, comma-separated");
        return std::nullopt;
    }
    for (int c = 0; c < 3; ++c) {
        const QString name = names[c].trimmed().toUpper();
        const EnumGCMDataType type = g_StrToDataType(types[c]);
        // The type found is turned back into its name and compared with the text, so a text that
        // g_StrToDataType turns into some other type is refused, not recorded wrongly.
        if (name.isEmpty() ||
            g_DataTypeToStr(type).compare(types[c].trimmed(), Qt::CaseInsensitive) != 0) {
            error =
                QStringLiteral("bad channel or type: ") + names[c] + QLatin1Char(':') + types[c];
            return std::nullopt;
        }
        // How a channel name is read depends on the link, so the names are checked here, when the
        // link is known. A Modbus element must also fit its data type: TypeMismatch returns the
        // reason, or an empty text when they agree.
        if (o.link.nInterface == INTERFACE_MODBUS) {
            const auto element = kestrace::modbus::ParseElement(name.toStdString());
            if (!element) {
                error = QStringLiteral("a Modbus channel is HRn, IRn, COn, DIn or HRn.b, got ") +
                        names[c];
                return std::nullopt;
            }
            if (const std::string why = kestrace::modbus::TypeMismatch(*element, type);
                !why.empty()) {
                error = QString::fromStdString(why);
                return std::nullopt;
            }
        } else if (kestrace::modbus::ParseElement(name.toStdString())) {
            // The PLC would only answer "no such channel" after the run was set up.
            error = names[c] + QStringLiteral(" is a Modbus element: a modbus-tcp: or modbus-rtu: "
                                              "link samples it");
            return std::nullopt;
        }
        o.arrElems.push_back(tagOscilloElem{name, 0, type, 0});
    }
    o.link.modbus.bLowWordFirst = lowWordFirst ? 1 : 0;
    return o;
}

// One FILE and any flags, in any order. What is not given keeps the default from tagCircleOptions.
std::optional<tagCircleOptions> ParseCircleOptions(const QStringList& args, QString& error) {
    tagCircleOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--json")) {
            // Takes no value, so it must be handled before TakeValue, which would swallow the next
            // argument.
            o.bJson = true;
            continue;
        }
        // The values of flags do not get here, as TakeValue has moved i past them, so a bare word
        // is the file.
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!o.strFile.isEmpty()) {
                error = QStringLiteral("circle takes one FILE, got also ") + arg;
                return std::nullopt;
            }
            o.strFile = arg;
            continue;
        }
        const auto taken = TakeValue(args, i, error);
        if (!taken) {
            return std::nullopt;
        }
        const QString& value = *taken;
        bool ok = true;
        if (arg == QLatin1String("--plane")) {
            o.nPlane = PlaneFromName(value);
            ok = o.nPlane >= 0;
        } else if (arg == QLatin1String("--from")) {
            o.dwFrom = value.toUInt(&ok);
        } else if (arg == QLatin1String("--to")) {
            o.dwTo = value.toUInt(&ok);
        } else if (arg == QLatin1String("--nominal")) {
            o.dNominal = value.toDouble(&ok);
            ok = ok && o.dNominal > 0 && std::isfinite(o.dNominal);
        } else if (arg == QLatin1String("--run")) {
            o.nRun = value.toInt(&ok);
            ok = ok && o.nRun >= 1;
        } else {
            error = QStringLiteral("unknown argument: ") + arg;
            return std::nullopt;
        }
        if (!ok) {
            error = QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value;
            return std::nullopt;
        }
    }
    if (o.strFile.isEmpty()) {
        error = QStringLiteral("circle needs a FILE");
        return std::nullopt;
    }
    // Compared after the loop so that the two flags may come in either order. Equal bounds are
    // allowed, and a bound not given takes part with its default.
    if (o.dwFrom > o.dwTo) {
        error = QStringLiteral("--from is after --to");
        return std::nullopt;
    }
    return o;
}

// Follows the same walk as ParseCircleOptions, but needs two files: the track as a bare word and
// the reference through its flag.
std::optional<tagContourOptions> ParseContourOptions(const QStringList& args, QString& error) {
    tagContourOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--json")) {
            o.bJson = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!o.strFile.isEmpty()) {
                error = QStringLiteral("contour takes one TRACK, got also ") + arg;
                return std::nullopt;
            }
            o.strFile = arg;
            continue;
        }
        const auto taken = TakeValue(args, i, error);
        if (!taken) {
            return std::nullopt;
        }
        const QString& value = *taken;
        bool ok = true;
        if (arg == QLatin1String("--reference")) {
            o.strReference = value;
        } else if (arg == QLatin1String("--plane")) {
            o.nPlane = PlaneFromName(value);
            ok = o.nPlane >= 0;
        } else if (arg == QLatin1String("--run")) {
            o.nRun = value.toInt(&ok);
            ok = ok && o.nRun >= 1;
        } else if (arg == QLatin1String("--align")) {
            // Both words are tested, so a mistyped one is an error and does not pass for "none".
            ok = value == QLatin1String("none") || value == QLatin1String("fit");
            o.bFit = value == QLatin1String("fit");
        } else if (arg == QLatin1String("--corner-distance")) {
            o.dCornerDistance = value.toDouble(&ok);
            ok = ok && o.dCornerDistance > 0 && std::isfinite(o.dCornerDistance);
        } else {
            error = QStringLiteral("unknown argument: ") + arg;
            return std::nullopt;
        }
        if (!ok) {
            error = QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value;
            return std::nullopt;
        }
    }
    // An empty --reference value is caught here as well, since it looks the same as none given.
    if (o.strFile.isEmpty() || o.strReference.isEmpty()) {
        error = QStringLiteral("contour needs a TRACK and --reference REF");
        return std::nullopt;
    }
    return o;
}
