// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPortMap.h"

#include "lib/communicater/DeviceFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <libserialport.h>
#include <mutex>

namespace {

// "ttyACM12" is ("ttyACM", 12); a name without a trailing number is (name, -1).
std::pair<QString, long long> StemAndNumber(const QString& name) {
    // The first group is lazy so that the second gets all trailing digits; a greedy one would
    // split "ttyACM12" into "ttyACM1" and 2.
    static const QRegularExpression re(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) {
        return {name, -1};
    }
    return {m.captured(1), m.captured(2).toLongLong()};
}

// By stem, then by number (ttyACM2 before ttyACM10).
bool NaturalLess(const QString& a, const QString& b) {
    const auto [stemA, numberA] = StemAndNumber(a);
    const auto [stemB, numberB] = StemAndNumber(b);
    return stemA != stemB ? a < b : numberA < numberB;
}

struct RealPort {
    QString path;
    QString description;
};

std::vector<RealPort> RealSerialPorts() {
    std::vector<RealPort> out;
    sp_port** ports = nullptr;
    // A failed listing looks the same to callers as a machine without ports.
    if (sp_list_ports(&ports) != SP_OK || !ports) {
        return out;
    }
    for (sp_port** p = ports; *p; ++p) {
        const char* name = sp_get_port_name(*p);
        const char* description = sp_get_port_description(*p);
        if (name) {
            // The strings are copied here because the library's names go away with the port list
            // freed below.
            out.push_back({QString::fromLocal8Bit(name),
                           description ? QString::fromLocal8Bit(description) : QString()});
        }
    }
    sp_free_port_list(ports);
    // The order decides who wins a contested name: List hands out names from the front.
    std::sort(out.begin(), out.end(),
              [](const RealPort& a, const RealPort& b) { return NaturalLess(a.path, b.path); });
    return out;
}

// Base name prefix -> (port prefix, number offset).
void PreferredName(const QString& path, QString& prefix, int& number) {
    // The result is only a wish: List replaces the number of a USB name and moves on from any name
    // in use. A name without a trailing number counts as 0, so an unlisted stem then asks for
    // COM41.
    const auto [stem, trailing] = StemAndNumber(QFileInfo(path).fileName());
    const int k = int(std::max(0LL, trailing));
    if (stem == QLatin1String("ttyACM")) {
        prefix = QStringLiteral("USB");
        number = k;
    } else if (stem == QLatin1String("ttyS")) {
        prefix = QStringLiteral("COM");
        number = k + 1;
    } else if (stem == QLatin1String("ttyUSB")) {
        prefix = QStringLiteral("COM");
        number = k + 21;
    } else {
        prefix = QStringLiteral("COM");
        number = k + 41;
    }
}

// The names real devices were given, for the life of the program: a device keeps its name,
// also while it is away, and no other device takes it meanwhile.
struct GivenNames {
    // Guards both containers below; List holds it while it names the real ports.
    std::mutex mutex;
    QMap<QString, QString> byPath; // device path -> name
    // A name is not removed from here, even when its device later gets another one.
    QSet<QString> names;
};

GivenNames& Given() {
    // Built on the first call, which the language makes safe between threads.
    static GivenNames given;
    return given;
}

} // namespace

QString CSerialPortMap::DeviceDir() {
    return QString::fromStdString(kestrace::link::DefaultDeviceDir());
}

int CSerialPortMap::NumberOf(const QString& strName, const QString& strPrefix) {
    const QString name = strName.trimmed();
    if (!name.startsWith(strPrefix, Qt::CaseInsensitive) || name.size() == strPrefix.size()) {
        return -1;
    }
    bool ok = false;
    const int n = name.mid(strPrefix.size()).toInt(&ok, 10);
    // The digit test refuses what toInt would accept, such as "COM+5" or "COM 5". "com7" gives 7;
    // "COM" alone and "COMx" give -1.
    return ok && n >= 0 && name.mid(strPrefix.size()).front().isDigit() ? n : -1;
}

std::vector<tagPortEntry> CSerialPortMap::List() {
    std::vector<tagPortEntry> out;
    QSet<QString> taken;

    const QString com = QStringLiteral("COM");
    const QString usb = QStringLiteral("USB");
    QDir dir(DeviceDir());
    std::vector<std::pair<int, tagPortEntry>> linked; // (order key, entry)
    // System is needed for links to device nodes and for dangling links, which Files alone would
    // leave out.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString name = info.fileName().toUpper();
        const int comNumber = NumberOf(name, com);
        const int usbNumber = NumberOf(name, usb);
        if ((comNumber < 0 && usbNumber < 0) || !info.isSymLink()) {
            continue;
        }
        // Puts COM links before USB links: COM3 gets 3, USB2 gets 1000002.
        const int key = comNumber >= 0 ? comNumber : 1000000 + usbNumber;
        const QString target = info.symLinkTarget();
        if (!QFileInfo::exists(target)) {
            // Its program has ended or is starting again: the name waits for it.
            if (comNumber >= 0) {
                taken.insert(name);
            }
            continue;
        }
        linked.push_back(
            {key, tagPortEntry{name, target, QStringLiteral("Kestrace device folder")}});
    }
    std::sort(linked.begin(), linked.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // USB devices are numbered densely from 0: the device folder's links by their number,
    // then the real devices by kernel name. Every listed USBk then resolves, also when only
    // ttyACM1 or a link USB3 is there.
    int nextUsb = 0;
    for (auto& [key, entry] : linked) {
        if (NumberOf(entry.strName, usb) >= 0) {
            // Links USB2 and USB5 are listed as USB0 and USB1.
            entry.strName = usb + QString::number(nextUsb++);
        }
        taken.insert(entry.strName);
        out.push_back(std::move(entry));
    }

    GivenNames& given = Given();
    // Held to the end, so that two threads cannot give one name to two devices.
    std::lock_guard<std::mutex> lock(given.mutex);
    for (const RealPort& port : RealSerialPorts()) {
        QString name = given.byPath.value(port.path);
        // A remembered name is kept unless a folder link claims it now; the device then gets a new
        // name, which is remembered in turn.
        if (name.isEmpty() || taken.contains(name)) {
            QString prefix;
            int number = 0;
            PreferredName(port.path, prefix, number);
            if (prefix == usb) {
                number = nextUsb;
            }
            name = prefix + QString::number(number);
            // Checking both sets also skips names held for devices that are away: with COM21 and
            // COM22 in use, ttyUSB0 becomes COM23.
            while (taken.contains(name) || given.names.contains(name)) {
                name = prefix + QString::number(++number);
            }
            given.byPath.insert(port.path, name);
            given.names.insert(name);
        }
        if (name.startsWith(usb)) {
            // A remembered USB2 moves the next new USB device to USB3 or later.
            nextUsb = std::max(nextUsb, NumberOf(name, usb) + 1);
        }
        taken.insert(name);
        out.push_back(tagPortEntry{name, port.path, port.description});
    }
    return out;
}

namespace {

std::vector<tagPortEntry> ListWithPrefix(const char* prefix) {
    std::vector<tagPortEntry> out;
    // Filtering the full list, rather than scanning one kind of port, keeps the names the same as
    // in List.
    for (tagPortEntry& e : CSerialPortMap::List()) {
        if (e.strName.startsWith(QLatin1String(prefix))) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

} // namespace

std::vector<tagPortEntry> CSerialPortMap::ListSerial() {
    return ListWithPrefix("COM");
}

std::vector<tagPortEntry> CSerialPortMap::ListUsb() {
    return ListWithPrefix("USB");
}

QString CSerialPortMap::Resolve(const QString& strName) {
    // List is built afresh for each call, so a device plugged in since is found. The comparison is
    // by text: "COM07" does not find COM7.
    const QString wanted = strName.trimmed().toUpper();
    for (const tagPortEntry& e : List()) {
        if (e.strName == wanted) {
            return e.strPath;
        }
    }
    return {};
}
