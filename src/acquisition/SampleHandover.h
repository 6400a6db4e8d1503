// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two sample buffers between the sampling worker (the producer, which polls the PLC) and
// the dialog thread (the consumer, which decodes), with the flag that passes a filled buffer
// from one to the other.
//
// Contract:
// - Restart(types) belongs to the consumer and runs only while no worker runs: both buffers
//   are emptied and take the channel types; nothing is handed over.
// - The worker alone calls ReceiveBuffer() and HandOver(). It appends samples to the receive
//   buffer; HandOver() swaps the buffers when the consumer has released the previous one and
//   the receive buffer holds a sample, and answers true: the worker then posts its
//   notification. Otherwise it answers false and the worker keeps appending to the same
//   buffer, so a slow consumer gets more samples per buffer and loses none.
// - The consumer alone calls ReadyBuffer() (null while nothing is handed over) and Release(),
//   which empties the ready buffer and lets the worker hand over again. Between a true
//   HandOver() and Release() the ready buffer belongs to the consumer.
// - When the worker has ended (stopped, or its poll failed) the PLC has already forgotten what
//   it delivered, so nothing may stay behind: the consumer calls HandOverRest() until it
//   answers false, decoding and releasing the ready buffer after each true answer. Both
//   buffers are then empty.
// - The flag is written with release and read with acquire order, so the buffers' contents and
//   which buffer is which are visible to the side that reads the flag.

#include "lib/communicater/OscilloRecords.h"

#include <atomic>
#include <vector>

class CSampleHandover {
public:
    // Consumer, no worker running.
    void Restart(const std::vector<EnumGCMDataType>& arrTypes);

    // Worker.
    tagOscilloData* ReceiveBuffer() { return m_pRecvData; }
    bool HandOver();

    // Consumer.
    tagOscilloData* ReadyBuffer();
    void Release();
    // Consumer, after the worker has ended: true while a buffer waits to be decoded (the one
    // already handed over first, then what the worker received but could not hand over).
    bool HandOverRest();

private:
    void Swap();

    tagOscilloData m_oscilloData[2];
    tagOscilloData* m_pRecvData = &m_oscilloData[0];
    tagOscilloData* m_pReadyData = &m_oscilloData[1];
    std::atomic<int> m_bDataReady{0};
};
