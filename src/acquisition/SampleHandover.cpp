// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleHandover.h"

// Passes samples between two buffers, one being filled and one being read, whose roles swap
// through pointers. The flag decides who may touch the ready buffer: the reader while it is 1, the
// filling side once Release clears it.
void CSampleHandover::Restart(const std::vector<EnumGCMDataType>& arrTypes) {
    for (tagOscilloData& buffer : m_oscilloData) {
        std::vector<tagOscilloVal>().swap(buffer.arrVals);
        buffer.arrTypes = arrTypes;
    }
    m_pRecvData = &m_oscilloData[0];
    m_pReadyData = &m_oscilloData[1];
    m_bDataReady.store(0, std::memory_order_release);
}

void CSampleHandover::Swap() {
    tagOscilloData* filled = m_pRecvData;
    m_pRecvData = m_pReadyData;
    m_pReadyData = filled;
    // Both pointers are set before the flag publishes them.
    m_bDataReady.store(1, std::memory_order_release);
}

bool CSampleHandover::HandOver() {
    // While the last batch is unreleased, new samples stay in the receive buffer.
    if (m_bDataReady.load(std::memory_order_acquire) != 0 || m_pRecvData->arrVals.empty()) {
        return false;
    }
    Swap();
    return true;
}

tagOscilloData* CSampleHandover::ReadyBuffer() {
    return m_bDataReady.load(std::memory_order_acquire) != 0 ? m_pReadyData : nullptr;
}

void CSampleHandover::Release() {
    // Swapping with an empty vector also frees the memory, and it must come before the flag lets
    // the buffers swap again.
    std::vector<tagOscilloVal>().swap(m_pReadyData->arrVals);
    m_bDataReady.store(0, std::memory_order_release);
}

bool CSampleHandover::HandOverRest() {
    return ReadyBuffer() != nullptr || HandOver();
}
