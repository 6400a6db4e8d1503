// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the language choice on an arbitrary command line and language file line
// (the first byte splits the two and picks the user's default).

#include "app/LanguageChoice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t split = 1 + (size > 1 ? data[0] % (size - 1) : 0);
    const QString cmdLine =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(split - 1));
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data + split), qsizetype(size - split));
    const std::optional<QString> fileLine = (data[0] & 0x80) ? std::nullopt : std::optional(line);
    const int language = ChooseLanguage(cmdLine, fileLine, (data[0] & 0x40) != 0);
    if (language != 0 && language != 1) {
        std::abort();
    }
    if (CommandLineDecides(cmdLine) && language != int(CommandLineNumber(cmdLine))) {
        std::abort();
    }
    return 0;
}
