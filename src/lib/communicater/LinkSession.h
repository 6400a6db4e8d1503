// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One request, one reply over a transport: framing, sequence numbers, time-outs, one retry.

#include "lib/communicater/LinkError.h"
#include "lib/communicater/LinkFault.h"
#include "lib/communicater/protocol/Frame.h"
#include "lib/communicater/transport/Transport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrace::link {

struct Timeouts {
    int firstByteMs = 300;
    int interByteMs = 50;
    int attempts = 2; // the request is sent again once when its reply is lost or damaged
};

class LinkSession {
public:
    explicit LinkSession(std::unique_ptr<Transport> transport,
                         std::uint8_t station = protocol::kDefaultStation);

    LinkError Open();
    void Close();
    bool IsOpen() const;

    // Sends the request and waits for its reply. The reply's status is left to the caller.
    LinkError Transact(std::uint8_t command, const std::vector<std::uint8_t>& request,
                       std::vector<std::uint8_t>& reply, const Timeouts& timeouts);

    // The parts of the last failure of Open or Transact that the session knows: the device or
    // peer, the failing call, the wait that ran out, how often the request went out.
    LinkFault Fault(LinkError error) const;

private:
    LinkError ReadReply(std::uint8_t command, std::uint8_t sequence,
                        std::vector<std::uint8_t>& reply, const Timeouts& timeouts);

    std::unique_ptr<Transport> m_transport;
    std::uint8_t m_station;
    std::uint8_t m_sequence = 0;
    protocol::FrameAssembler m_assembler;
    std::vector<std::uint8_t> m_readBuffer;
    WaitStage m_stage = WaitStage::None;
    int m_waitedMs = 0;
    int m_attempts = 0;
};

} // namespace kestrace::link
