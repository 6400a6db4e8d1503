// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the frame assembler and every payload decoder on arbitrary bytes.
// The first byte picks what to feed: the assembler in chunks (every frame it gives goes through
// every decoder: a peer may send any payload with any command), or one decoder directly (so
// that the payload decoders are reached without the fuzzer having to find checksums).

#include "lib/communicater/protocol/Frame.h"
#include "lib/communicater/protocol/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kestrace::protocol;

namespace {

void DecodeAll(const std::vector<std::uint8_t>& p, unsigned which) {
    switch (which % 11) {
    case 0:
        (void)DecodeOscilloSet(p);
        break;
    case 1:
        (void)DecodeOscilloRun(p);
        break;
    case 2:
        (void)DecodePoll(p);
        break;
    case 3:
        (void)DecodeElemWrite(p);
        break;
    case 4:
        (void)DecodeElemRead(p);
        break;
    case 5:
        (void)DecodeStateReply(p);
        break;
    case 6:
        (void)DecodeProbeReply(p);
        break;
    case 7:
        (void)DecodePeriodReply(p);
        break;
    case 8: {
        const auto r = DecodePollReply(p);
        if (r && r->words.size() != r->indexes.size() * r->channels) {
            std::abort();
        }
        break;
    }
    case 9:
        (void)DecodeValueReply(p);
        break;
    default:
        (void)ReplyStatus(p);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned mode = data[0];
    ++data;
    --size;
    if (mode < 16) {
        FrameAssembler assembler;
        const std::size_t chunk = std::size_t(mode) * 7 + 1;
        for (std::size_t pos = 0; pos < size; pos += chunk) {
            assembler.Push(data + pos, std::min(chunk, size - pos));
            Frame frame;
            while (assembler.Pop(frame)) {
                if (frame.payload.size() > kMaxPayload) {
                    std::abort();
                }
                for (unsigned which = 0; which < 11; ++which) {
                    DecodeAll(frame.payload, which);
                }
            }
            if (assembler.Pending() > kMaxFrame + chunk) {
                std::abort(); // the assembler must not grow without bound
            }
        }
        return 0;
    }
    DecodeAll(std::vector<std::uint8_t>(data, data + size), mode);
    return 0;
}
