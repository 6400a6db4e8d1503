// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "lib/communicater/DeviceFolder.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plcsim {

namespace {

// Turns the command line into an Options value and holds the help text. ParseOptions walks argv
// once, fetching values through two lambdas that share its index, while the file-local helpers
// check numbers, line names, serial formats and refusal lists. The first error stops it with a
// message and false, and o then keeps what was set up to that point. Settings that depend on
// several options are worked out after the loop, so the order of those options doesn't matter.
bool ToInt(const char* text, long lo, long hi, int& out) {
    // strtol sets errno on overflow but doesn't clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // end == text means no digits were found, and a character left at end means trailing text:
    // "12x" stops at 'x' and is refused. out is written only after every check, so a failed call
    // leaves the caller's field as it was.
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    // Loses nothing as long as lo and hi lie within int, as they do for the calls in ParseOptions.
    out = int(v);
    return true;
}

// Accepts the prefix in either case followed by one to three digits, and returns it with the
// prefix as given: "com3" becomes "COM3". The prefix must be upper case, since only the text is
// converted before comparing. Allowing nothing but digits after it also keeps slashes out of a
// name that ModbusServer appends to a directory.
bool LineName(const std::string& text, const char* prefix, std::string& out) {
    const std::size_t n = std::strlen(prefix);
    // For "COM" this leaves lengths 4 to 6, so "COM" alone and "COM1234" both fail.
    if (text.size() <= n || text.size() > n + 3) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters where char is signed: passing a negative value other than EOF to
        // toupper or isdigit is undefined.
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    for (std::size_t i = n; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    out = prefix + text.substr(n);
    return true;
}

// "8N1": data bits, parity letter, stop bits.
bool ParseFormat(const std::string& text, Options& o) {
    // The length is tested first, which makes the three fixed indexes valid.
    if (text.size() != 3 || (text[0] != '7' && text[0] != '8') ||
        (text[2] != '1' && text[2] != '2')) {
        return false;
    }
    const char p = char(std::toupper(static_cast<unsigned char>(text[1])));
    const char* letters = "NOE";
    const char* found = std::strchr(letters, p);
    // strchr also finds the terminating zero of letters, so a zero character would otherwise pass
    // as a fourth parity.
    if (!found || p == '\0') {
        return false;
    }
    // Nothing in o changes until all three characters have passed. Parity is the index in "NOE",
    // so "7e2" gives 7 data bits, parity 2 and 2 stop bits.
    o.dataBits = text[0] - '0';
    o.parity = int(found - letters);
    o.stopBits = text[2] - '0';
    return true;
}

// Refusals add up, within one list and over repeated options. Words before a bad one have already
// set their flags when this returns false.
bool ParseRefusals(const std::string& text, PlcConfig& c) {
    std::size_t start = 0;
    // The <= lets a trailing comma be seen: for "set," the second round starts at 4, the text's
    // length, gets an empty word and fails. With < it would be accepted.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string word =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "set") {
            c.refuseSet = true;
        } else if (word == "run") {
            c.refuseRun = true;
        } else if (word == "write") {
            c.refuseWrite = true;
        } else {
            return false;
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

} // namespace

// One literal joined from adjacent strings, so the pointer stays valid for the whole run. The
// defaults and ranges in it are typed by hand and must be changed along with the code, such as
// port 9016, which ParseOptions sets.
const char* UsageText() {
    return "Usage: plcsim [options]\n"
           "Plays a PLC over the Kestrace wire protocol (docs/protocol.md).\n"
           "\n"
           "Links (without any, --tcp 9016):\n"
           "  --tcp PORT           serve TCP on PORT (0: any free port)\n"
           "  --bind ADDRESS       address to listen on (default 127.0.0.1)\n"
           "  --serial COMn        a pseudo-terminal linked as COMn in the device folder\n"
           "  --usb USBn           a pseudo-terminal linked as USBn (no rate check)\n"
           "  --device-dir DIR     device folder (default $KESTRACE_DEVICE_DIR,\n"
           "                       else $XDG_RUNTIME_DIR/kestrace)\n"
           "  --baud RATE          the serial rate it answers at (default 19200)\n"
           "  --format 8N1         data bits, parity (N, O, E), stop bits (default 8N1)\n"
           "  --station N          its station number (default 1)\n"
           "  --modbus-tcp PORT    also serve Modbus TCP on PORT (0: any free port)\n"
           "  --modbus-rtu COMn    also serve Modbus RTU on a pseudo-terminal linked as COMn\n"
           "                       (at --baud, 8N1)\n"
           "  --modbus-unit N      its Modbus unit id (default 1)\n"
           "  --modbus-own-unit    over TCP, answer no other unit id (as many gateways do;\n"
           "                       RTU never answers another)\n"
           "  --modbus-word-order high-first|low-first\n"
           "                       DINT and REAL registers (default high-first)\n"
           "\n"
           "Behaviour:\n"
           "  --seed N             seed of the track's jitter (default 1)\n"
           "  --speed X            simulated seconds per real second (default 1)\n"
           "  --buffer N           samples the oscilloscope keeps (default 65536)\n"
           "  --grant-period N     always grant this period, in 0.125 ms steps\n"
           "  --set Dn=VALUE       a D register's value at start (repeatable)\n"
           "\n"
           "Faults:\n"
           "  --silent             never answer (SIGUSR1 toggles this at run time)\n"
           "  --close-after N      close a link after answering N requests\n"
           "  --delay MS           wait MS before every reply\n"
           "  --corrupt N          damage every N-th reply\n"
           "  --stall MS           stop halfway through every reply for MS\n"
           "  --trickle MS         send replies one byte at a time, MS apart\n"
           "  --refuse LIST        refuse set, run and/or write (comma-separated)\n"
           "  --modbus-exception N answer every Modbus request with exception N\n"
           "  SIGUSR2              hang up every link (serial lines come back at once)\n"
           "\n"
           "Output (nothing but errors otherwise):\n"
           "  --print-ready        print 'ready tcp=PORT COM1=PATH ...' when serving\n"
           "  --ready-file FILE    write that line to FILE when serving\n"
           "  --verbose            log every request to standard error\n"
           "  --help               this text\n"
           "\n"
           "The motion program draws a figure with D0, D1, D2 and axes 0 to 2; write D10\n"
           "(speed in percent), D11 (figure: 0 flower, 1 circle, 2 square, 3 eight, 4 a\n"
           "flat square that stops at its corners), D12 (size) to change it, D19 (passes between "
           "reversals, 0 never) to make it turn\n"
           "back. Machine errors: D13, D14 backlash of X, Y (units), D15 squareness\n"
           "(microradians), D16 scale mismatch of X (ppm), D17, D18 lag of X, Y (0.1 ms),\n"
           "D20 spike at X's reversals, D21 jitter (2), D22, D23 cyclic error of X:\n"
           "amplitude and pitch (units), D24 Z's motion (0 a wave, 1 a helix: up a fifth of\n"
           "the size each pass for five passes, then down; 2 still). Every one of D10 to D24\n"
           "applies when written, during a run too.\n"
           "Modbus: HR0-HR5 and IR0-IR5 the positions X, Y, Z as DINT, HR10-HR15 as REAL,\n"
           "HR100+n the register Dn, coil n the relay Mn, discrete input n the input Xn.\n";
}

// A repeated option overwrites its earlier value, except that --serial, --usb and --set append and
// --refuse accumulates.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own i, so the value isn't then read as an option. Whatever comes
        // next is taken, even with leading dashes: "--bind --tcp" makes "--tcp" the address.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Writes straight into the target field, and only when the number is in range. Either way
        // of failing has already filled in error, so callers just return false.
        auto number = [&](long lo, long hi, int& out) {
            const char* v = nullptr;
            if (!value(v)) {
                return false;
            }
            if (!ToInt(v, lo, hi, out)) {
                error = arg + ": " + v + " is not a number from " + std::to_string(lo) + " to " +
                        std::to_string(hi);
                return false;
            }
            return true;
        };
        const char* v = nullptr;
        int n = 0;
        // Only sets a flag. Parsing goes on, so a bad option after --help still gives an error.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--tcp") {
            // 0 is a real choice here, any free port. A negative port stands for no TCP link,
            // which the default after the loop relies on.
            if (!number(0, 65535, o.tcpPort))
                return false;
        } else if (arg == "--bind") {
            if (!value(v))
                return false;
            o.bindAddress = v;
        } else if (arg == "--serial" || arg == "--usb") {
            if (!value(v))
                return false;
            SerialLine line;
            line.usb = arg == "--usb";
            // On success line.name holds the normalised name, so "usb0" is stored as "USB0".
            if (!LineName(v, line.usb ? "USB" : "COM", line.name)) {
                error = arg + ": expected " + (line.usb ? "USBn" : "COMn") + ", got " + v;
                return false;
            }
            o.serialLines.push_back(line);
        } else if (arg == "--device-dir") {
            if (!value(v))
                return false;
            o.deviceDir = v;
        } else if (arg == "--baud") {
            if (!number(1200, 115200, o.baudRate))
                return false;
        } else if (arg == "--format") {
            if (!value(v))
                return false;
            if (!ParseFormat(v, o)) {
                error = std::string("--format: expected like 8N1, got ") + v;
                return false;
            }
        } else if (arg == "--station") {
            if (!number(1, 247, o.station))
                return false;
        } else if (arg == "--seed") {
            // Read through n because number fills an int and the seed is unsigned; the upper limit
            // is the largest 32-bit int.
            if (!number(0, 2147483647, n))
                return false;
            o.plc.seed = std::uint32_t(n);
        } else if (arg == "--speed") {
            if (!value(v))
                return false;
            char* end = nullptr;
            o.plc.speed = std::strtod(v, &end);
            // Written as !(x > 0.0) so that NaN, which strtod accepts and which fails every
            // comparison, is refused too. The upper limit also stops infinity. Text without a
            // number converts to 0 and is caught here as well.
            if (*end != '\0' || !(o.plc.speed > 0.0) || o.plc.speed > 1e6) {
                error = std::string("--speed: expected a positive number, got ") + v;
                return false;
            }
        } else if (arg == "--buffer") {
            if (!number(16, 16777216, n))
                return false;
            o.plc.bufferCapacity = std::size_t(n);
        } else if (arg == "--set") {
            if (!value(v))
                return false;
            unsigned address = 0;
            int word = 0;
            char tail = 0;
            // The final %c is a probe for trailing text. "D10=50" converts two items and passes,
            // "D10=50x" converts three and "D10" one, so both fail. The D must be a capital.
            if (std::sscanf(v, "D%u=%d%c", &address, &word, &tail) != 2 || address > 65535 ||
                word < -32768 || word > 32767) {
                error = std::string("--set: expected Dn=VALUE (-32768 to 32767), got ") + v;
                return false;
            }
            // The range check above makes the narrowing to 16 bits lossless. Entries keep
            // command-line order, including several for the same register.
            o.plc.initialWords.emplace_back(address, std::int16_t(word));
        } else if (arg == "--grant-period") {
            if (!number(1, 65535, o.plc.grantPeriod))
                return false;
        } else if (arg == "--silent") {
            o.faults.silent = true;
        } else if (arg == "--close-after") {
            if (!number(1, 1000000000, o.faults.closeAfter))
                return false;
        } else if (arg == "--delay") {
            if (!number(0, 60000, o.faults.delayMs))
                return false;
        } else if (arg == "--corrupt") {
            if (!number(1, 1000000000, o.faults.corruptEvery))
                return false;
        } else if (arg == "--stall") {
            if (!number(0, 60000, o.faults.stallMs))
                return false;
        } else if (arg == "--trickle") {
            if (!number(0, 60000, o.faults.trickleMs))
                return false;
        } else if (arg == "--refuse") {
            if (!value(v))
                return false;
            // The list goes directly to o.plc, whose flags are set word by word.
            if (!ParseRefusals(v, o.plc)) {
                error = std::string("--refuse: expected set, run, write, got ") + v;
                return false;
            }
        } else if (arg == "--modbus-tcp") {
            if (!number(0, 65535, o.modbus.tcpPort))
                return false;
        } else if (arg == "--modbus-rtu") {
            if (!value(v))
                return false;
            // rtuLine stays empty unless a valid name was given, and an empty one counts as no RTU
            // line in the default below.
            if (!LineName(v, "COM", o.modbus.rtuLine)) {
                error = arg + ": expected COMn, got " + v;
                return false;
            }
        } else if (arg == "--modbus-unit") {
            // 1 to 247 is the range Modbus gives to single devices; 0 is its broadcast address.
            if (!number(1, 247, o.modbus.unit))
                return false;
        } else if (arg == "--modbus-own-unit") {
            o.modbus.ownUnitOnly = true;
        } else if (arg == "--modbus-word-order") {
            if (!value(v))
                return false;
            // Copied into a string so that the comparisons look at the text and not at pointers.
            const std::string order = v;
            if (order != "high-first" && order != "low-first") {
                error = arg + ": expected high-first or low-first, got " + order;
                return false;
            }
            o.modbus.lowWordFirst = order == "low-first";
        } else if (arg == "--modbus-exception") {
            // Starts at 1 because ModbusServer takes 0 to mean normal replies.
            if (!number(1, 255, o.modbus.exception))
                return false;
        } else if (arg == "--print-ready") {
            o.printReady = true;
        } else if (arg == "--ready-file") {
            if (!value(v))
                return false;
            o.readyFile = v;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            // Also reached by a bare word such as "9016", since no positional arguments exist.
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
    }
    // Applies only if none of the four kinds of link was asked for. With --modbus-tcp alone, for
    // example, port 9016 is not opened.
    if (o.tcpPort < 0 && o.serialLines.empty() && o.modbus.tcpPort < 0 &&
        o.modbus.rtuLine.empty()) {
        o.tcpPort = 9016;
    }
    if (o.deviceDir.empty()) {
        o.deviceDir = kestrace::link::DefaultDeviceDir();
    }
    // Encoded once the loop is over, so it is also set when --format was not given. The parity
    // passed is the index from ParseFormat: 0 none, 1 odd, 2 even.
    o.plc.serialFormat = kestrace::protocol::EncodeSerialFormat(o.dataBits, o.stopBits, o.parity);
    return true;
}

} // namespace plcsim
