// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomThread.h"

#include <QCoreApplication>
#include <chrono>

CCustomThread::~CCustomThread() {
    Stop();
}

int CCustomThread::Start(ThreadProc pfnProc, void* pOwner) {
    if (!Stop()) {
        return 0;
    }
    m_block.m_pOwner = pOwner;
    m_block.m_bStop.store(0, std::memory_order_release);
    m_bFinished.store(false, std::memory_order_release);
    // Linux gives an ordinary process no higher thread priority; the worker runs at the default.
    try {
        m_pThread = std::make_unique<std::thread>([this, pfnProc] {
            pfnProc(&m_block);
            m_bFinished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        m_pThread.reset();
        return 0;
    }
    return 1;
}

int CCustomThread::Stop() {
    if (m_block.m_bStop.load(std::memory_order_acquire) == 1) {
        return 0;
    }
    if (!m_pThread) {
        return 1;
    }
    m_block.m_bStop.store(1, std::memory_order_release);
    // Keep dispatching events (posted notifications, painting, input) while the worker ends.
    while (!m_bFinished.load(std::memory_order_acquire)) {
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_pThread->join();
    // What the worker posted just before it ended is handled before Stop returns, while the
    // stop still counts as in progress: a failure notice then meets the stop, not a later Run.
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents();
    }
    m_pThread.reset();
    m_block.m_pOwner = nullptr;
    m_block.m_bStop.store(0, std::memory_order_release);
    return 1;
}
