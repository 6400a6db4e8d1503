// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a poll or a write failed, kept by the thread that saw it until the user-interface thread
// shows it: the stop command sent after a failed poll does not replace it.

#include "lib/communicater/LinkFault.h"

#include <mutex>
#include <utility>

class CLinkFaultSlot {
public:
    void Keep(kestrace::link::LinkFault fault) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fault = std::move(fault);
    }
    kestrace::link::LinkFault Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_fault, kestrace::link::LinkFault());
    }

private:
    std::mutex m_mutex;
    kestrace::link::LinkFault m_fault;
};
