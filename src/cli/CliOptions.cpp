// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "acquisition/TrackPlane.h"
#include "lib/support/GcmDataType.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <cmath>
#include <netdb.h>

namespace {

bool ParseSerialFormat(const QString& text, tagSerialInfo& info) {
    static const QRegularExpression re(QStringLiteral("^([78])([NOEnoe])([12])$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    info.nDataBits = m.captured(1).toInt();
    const QChar parity = m.captured(2).at(0).toUpper();
    info.nParity = parity == QLatin1Char('N') ? 0 : parity == QLatin1Char('O') ? 1 : 2;
    info.nStopBits = m.captured(3).toInt();
    return true;
}

// The IPv4 address of a dotted quad or a host name, in network byte order.
bool ResolveIpv4(const QString& host, std::int32_t& address) {
    in_addr a{};
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &a) == 1) {
        address = std::int32_t(a.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    address = std::int32_t(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return true;
}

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
    if (i + 1 >= args.size()) {
        error = QStringLiteral("unknown argument or missing value: ") + args[i];
        return std::nullopt;
    }
    return args[++i];
}

} // namespace

std::optional<tagLinkChoice> ParseLinkArgument(const QString& strLink, QString& error) {
    tagLinkChoice link;
    const int colon = strLink.indexOf(QLatin1Char(':'));
    const QString kind = strLink.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : strLink.mid(colon + 1);
    if (kind == QLatin1String("serial")) {
        link.nInterface = INTERFACE_SERIAL;
        const QStringList parts = rest.split(QLatin1Char('@'));
        link.info.nComPort = NumberAfter(parts[0], QStringLiteral("COM"));
        if (link.info.nComPort < 1 || parts.size() > 2) {
            error = QStringLiteral("expected serial:COMn[@RATE[,8N1]], got ") + strLink;
            return std::nullopt;
        }
        if (parts.size() == 2) {
            const QStringList rate = parts[1].split(QLatin1Char(','));
            bool ok = false;
            link.info.nBaudRate = rate[0].toInt(&ok);
            if (!ok || link.info.nBaudRate <= 0 || rate.size() > 2 ||
                (rate.size() == 2 && !ParseSerialFormat(rate[1], link.info))) {
                error = QStringLiteral("expected a rate and a format such as @19200,8N1, got ") +
                        parts[1];
                return std::nullopt;
            }
        }
        return link;
    }
    if (kind == QLatin1String("tcp")) {
        link.nInterface = INTERFACE_ETHERNET;
        QString host = rest;
        const int portAt = rest.lastIndexOf(QLatin1Char(':'));
        if (portAt >= 0) {
            bool ok = false;
            link.info.nNetPort = rest.mid(portAt + 1).toInt(&ok);
            host = rest.left(portAt);
            if (!ok || link.info.nNetPort < 1 || link.info.nNetPort > 65535) {
                error = QStringLiteral("expected a TCP port from 1 to 65535, got ") +
                        rest.mid(portAt + 1);
                return std::nullopt;
            }
        }
        if (host.isEmpty() || !ResolveIpv4(host, link.info.dwIPAddress)) {
            error = QStringLiteral("no IPv4 address for the host '") + host + QLatin1Char('\'');
            return std::nullopt;
        }
        return link;
    }
    if (kind == QLatin1String("usb")) {
        link.nInterface = INTERFACE_USB;
        link.info.nUSBIndex = NumberAfter(rest, QStringLiteral("USB"));
        if (link.info.nUSBIndex < 0) {
            error = QStringLiteral("expected usb:USBn, got ") + strLink;
            return std::nullopt;
        }
        return link;
    }
    error = QStringLiteral("a link is serial:COMn[@RATE[,8N1]], tcp:HOST[:PORT] or usb:USBn, "
                           "got ") +
            strLink;
    return std::nullopt;
}

std::optional<tagRecordOptions> ParseRecordOptions(const QStringList& args, QString& error) {
    tagRecordOptions o;
    QStringList names = {QStringLiteral("D0"), QStringLiteral("D1"), QStringLiteral("D2")};
    QStringList types = {QStringLiteral("INT"), QStringLiteral("INT"), QStringLiteral("INT")};
    bool haveLink = false;
    bool haveEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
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
        } else if (arg == QLatin1String("--channels")) {
            names = value.split(QLatin1Char(','));
        } else if (arg == QLatin1String("--types")) {
            types = value.split(QLatin1Char(','));
        } else if (arg == QLatin1String("--period")) {
            o.nPeriodMs = value.toUInt(&ok);
            ok = ok && o.nPeriodMs >= 1 && o.nPeriodMs <= 200;
        } else if (arg == QLatin1String("--duration")) {
            o.dDurationS = value.toDouble(&ok);
            ok = ok && o.dDurationS > 0;
            haveEnd = true;
        } else if (arg == QLatin1String("--points")) {
            o.nPoints = value.toULongLong(&ok);
            ok = ok && o.nPoints > 0;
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
    if (names.size() != 3 || types.size() != 3) {
        error = QStringLiteral("three channels and three types, comma-separated");
        return std::nullopt;
    }
    for (int c = 0; c < 3; ++c) {
        const QString name = names[c].trimmed().toUpper();
        const EnumGCMDataType type = g_StrToDataType(types[c]);
        if (name.isEmpty() ||
            g_DataTypeToStr(type).compare(types[c].trimmed(), Qt::CaseInsensitive) != 0) {
            error =
                QStringLiteral("bad channel or type: ") + names[c] + QLatin1Char(':') + types[c];
            return std::nullopt;
        }
        o.arrElems.push_back(tagOscilloElem{name, 0, type, 0});
    }
    return o;
}

std::optional<tagCircleOptions> ParseCircleOptions(const QStringList& args, QString& error) {
    tagCircleOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--json")) {
            o.bJson = true;
            continue;
        }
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
    if (o.dwFrom > o.dwTo) {
        error = QStringLiteral("--from is after --to");
        return std::nullopt;
    }
    return o;
}
