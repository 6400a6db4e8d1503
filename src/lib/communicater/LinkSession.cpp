// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkSession.h"

#include "lib/support/LogCategories.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>

namespace kestrace::link {

namespace {

using Clock = std::chrono::steady_clock;

// Carries one request and its reply at a time over a byte transport: Transact frames the payload
// and sends it, then ReadReply gathers bytes until a frame matches the request, and a timeout or a
// damaged reply starts another try. Both work on the same assembler and on the same record of
// which wait ran out, without a lock, so exchanges on one session must not overlap. Fault joins
// that record with what the transport says of its own failure, so it must be asked before the next
// Open or Transact resets it.
int MsUntil(Clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms > 0 ? int(ms) : 0;
}

void LogFrame(const char* direction, const std::uint8_t* data, std::size_t size) {
    if (lcLink().isDebugEnabled()) {
        qCDebug(lcLink).noquote() << direction
                                  << QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                             qsizetype(size))
                                         .toHex(' ');
    }
}

// Twice the transfer time, plus the first-byte wait and 100 ms of slack: 20 bytes at 1000 us each
// with a 300 ms first-byte wait give 40 + 400 = 440 ms.
Clock::duration FrameBudget(std::size_t frameBytes, int charUs, const Timeouts& t) {
    return std::chrono::microseconds(std::int64_t(frameBytes) * charUs * 2) +
           std::chrono::milliseconds(t.firstByteMs + 100);
}

// The length of the limit itself, for the fault report, not the time that has passed.
int BudgetMs(Clock::time_point from, Clock::time_point deadline) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - from).count());
}

} // namespace

LinkSession::LinkSession(std::unique_ptr<Transport> transport, std::uint8_t station)
    : m_transport(std::move(transport)), m_station(station), m_readBuffer(4096) {}

// Bytes and wait details of an earlier connection are dropped first, so a failed open is not
// reported with an old request's wait.
LinkError LinkSession::Open() {
    m_assembler.Clear();
    m_stage = WaitStage::None;
    m_attempts = 0;
    return m_transport->Open();
}

LinkFault LinkSession::Fault(LinkError error) const {
    LinkFault f;
    f.error = error;
    f.device = m_transport->Where();
    f.operation = m_transport->FailedOperation();
    f.sysError = m_transport->SysError();
    f.stage = m_stage;
    // A stage set by ReadReply comes with its own limit; without one, the transport's figure is
    // used.
    f.waitedMs = m_stage != WaitStage::None ? m_waitedMs : m_transport->WaitedMs();
    f.attempts = m_attempts;
    return f;
}

void LinkSession::Close() {
    m_transport->Close();
    m_assembler.Clear();
}

bool LinkSession::IsOpen() const {
    return m_transport->IsOpen();
}

LinkError LinkSession::Transact(std::uint8_t command, const std::vector<std::uint8_t>& request,
                                std::vector<std::uint8_t>& reply, const Timeouts& timeouts) {
    if (request.size() > protocol::kMaxPayload) {
        return LinkError::BadArgument;
    }
    protocol::Frame frame;
    frame.station = m_station;
    frame.command = command;
    // Counted once per request, wrapping from 255 to 0. Every try sends the same bytes, so a late
    // answer to the first sending still matches during the second.
    frame.sequence = ++m_sequence;
    frame.payload = request;
    const std::vector<std::uint8_t> bytes = protocol::EncodeFrame(frame);
    const int charUs = m_transport->CharTimeUs();
    // 100 bytes at 1000 us each get 200 + 200 = 400 ms.
    const int writeMs = 200 + int(std::int64_t(bytes.size()) * charUs * 2 / 1000);

    m_transport->ClearFault();
    m_stage = WaitStage::None;
    m_attempts = 0;
    LinkError result = LinkError::Timeout;
    // A limit of zero or less still sends the request once.
    for (int attempt = 0; attempt < std::max(1, timeouts.attempts); ++attempt) {
        // Whatever waits now belongs to an earlier, abandoned request.
        m_transport->DiscardInput();
        m_assembler.Clear();
        ++m_attempts; // the stage of an earlier try stays: a later one may fail on its leftovers
        LogFrame("sent", bytes.data(), bytes.size());
        result = m_transport->WriteAll(bytes.data(), bytes.size(), writeMs);
        if (result != LinkError::None) {
            return result;
        }
        result = ReadReply(command, frame.sequence, reply, timeouts);
        // Only silence or damage leads to another sending; success and other errors end here.
        if (result != LinkError::Timeout && result != LinkError::BadReply) {
            return result;
        }
    }
    return result;
}

LinkError LinkSession::ReadReply(std::uint8_t command, std::uint8_t sequence,
                                 std::vector<std::uint8_t>& reply, const Timeouts& timeouts) {
    const int charUs = m_transport->CharTimeUs();
    // The gap allowed between bytes is at least 20 character times: at 5000 us per character the
    // default 50 ms becomes 100 ms, so a slow line is not taken for a broken reply.
    const int interByteMs = std::max(timeouts.interByteMs, charUs * 20 / 1000);
    const auto firstByteDeadline = Clock::now() + std::chrono::milliseconds(timeouts.firstByteMs);
    auto deadline = firstByteDeadline;
    bool receiving = false;
    bool lengthKnown = false;
    Clock::time_point firstByte;
    bool sawGarbage = false;
    protocol::Frame frame;

    for (;;) {
        int waitMs = MsUntil(deadline);
        // The wait is the shorter of the byte gap and what is left of the current deadline. The
        // flag keeps which one it was, so that a timeout names the right stage.
        const bool nextByteDue = receiving && interByteMs < waitMs;
        if (nextByteDue) {
            waitMs = interByteMs;
        }
        std::size_t got = 0;
        const LinkError e =
            m_transport->ReadSome(m_readBuffer.data(), m_readBuffer.size(), got, waitMs);
        if (e == LinkError::Timeout) {
            if (!receiving) {
                m_stage = WaitStage::FirstByte;
                m_waitedMs = timeouts.firstByteMs;
            } else if (nextByteDue) {
                m_stage = WaitStage::NextByte;
                m_waitedMs = interByteMs;
            } else {
                m_stage = WaitStage::WholeReply;
                m_waitedMs = BudgetMs(firstByte, deadline);
            }
            return sawGarbage ? LinkError::BadReply : LinkError::Timeout;
        }
        if (e != LinkError::None) {
            return e;
        }
        if (!receiving) {
            receiving = true;
            firstByte = Clock::now();
            // Until the header tells the length, the limit is that of a header alone. Both limits
            // count from the first byte, so learning the length does not restart the clock.
            deadline = firstByte + FrameBudget(protocol::kHeaderSize, charUs, timeouts);
        }
        LogFrame("received", m_readBuffer.data(), got);
        m_assembler.Push(m_readBuffer.data(), got);
        if (!lengthKnown && m_assembler.ExpectedLength() > 0) {
            // The whole reply must come within twice its transfer time at the line's rate.
            lengthKnown = true;
            deadline = firstByte + FrameBudget(m_assembler.ExpectedLength(), charUs, timeouts);
        }
        bool onlyOthers = false;
        while (m_assembler.Pop(frame)) {
            if (frame.reply && frame.command == command && frame.sequence == sequence &&
                frame.station == m_station) {
                reply = std::move(frame.payload);
                return LinkError::None;
            }
            onlyOthers = true; // a stale reply or a stray frame: keep listening
        }
        // With bytes still pending, a good frame may have begun after the damage, so reading goes
        // on; the flag then turns a later timeout into BadReply.
        if (m_assembler.DroppedBytes() > 0) {
            sawGarbage = true;
            if (m_assembler.Pending() == 0) {
                return LinkError::BadReply; // the reply was damaged: ask again now
            }
        }
        if (onlyOthers && m_assembler.Pending() == 0) {
            // Nothing of this reply has come yet: its first byte is due as before.
            receiving = false;
            lengthKnown = false;
            // The old deadline is restored, not a new one started, so stray frames cannot stretch
            // the wait for the first byte.
            deadline = firstByteDeadline;
            continue;
        }
        // Bytes that trickle in within the allowed gap never time out in ReadSome; this check ends
        // such a reply.
        if (MsUntil(deadline) == 0) {
            m_stage = WaitStage::WholeReply;
            m_waitedMs = BudgetMs(firstByte, deadline);
            return sawGarbage ? LinkError::BadReply : LinkError::Timeout;
        }
    }
}

} // namespace kestrace::link
