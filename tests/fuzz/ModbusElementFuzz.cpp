// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: Modbus channel names and write values as a state file, the command line or
// the window hands them over. Three names separated by newlines, then a value; every name that
// parses is planned for reading with a type from the first byte, a sample is built from a
// block of the planned size, and the value goes through the write's parsing.

#include "lib/communicater/modbus/ModbusElement.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kestrace::modbus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr EnumGCMDataType kTypes[] = {GCM_BOOL, GCM_WORD, GCM_INT, GCM_DWORD,
                                                 GCM_DINT, GCM_REAL, GCM_BYTE};
    const EnumGCMDataType type = kTypes[data[0] % std::size(kTypes)];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<Channel> channels;
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const std::size_t end = rest.find('\n');
        const std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (const auto element = ParseElement(name)) {
            channels.push_back({*element, type});
        }
    }
    std::string why;
    if (const auto plan = PlanReads(channels, why)) {
        for (const ReadPlan::Slot& slot : plan->channels) {
            const ReadBlock& block = plan->blocks.at(slot.block);
            BlockData values;
            if (IsBitArea(block.area)) {
                values.bits.assign(block.count, 1);
            } else {
                values.registers.assign(block.count, 0xA5A5);
            }
            (void)SampleWord(slot, values, WordOrder::LowFirst);
        }
    }
    if (const auto word = ParseValue(type, rest)) {
        (void)FormatValue(type, *word);
    }
    return 0;
}
