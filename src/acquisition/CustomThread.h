// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sampling worker's thread: started with an owner, stopped by a stop word that the worker
// polls. Stopping keeps the user-interface thread dispatching events while it waits.

#include <atomic>
#include <memory>
#include <thread>

class CCustomThread {
public:
    // The two-word block the thread procedure receives: its owner, then the stop word.
    struct tagBlock {
        void* m_pOwner = nullptr;
        std::atomic<int> m_bStop{0};
    };
    using ThreadProc = unsigned (*)(tagBlock* pBlock);

    CCustomThread() = default;
    CCustomThread(const CCustomThread&) = delete;
    CCustomThread& operator=(const CCustomThread&) = delete;
    virtual ~CCustomThread();

    // Stops a running worker first; 1 when the new one runs, 0 when none could be created.
    int Start(ThreadProc pfnProc, void* pOwner);
    // 1 when no worker is left; 0 when another Stop is already waiting further up the stack.
    // Events keep being dispatched while it waits, and what the worker posted before it ended
    // is dispatched before Stop returns (a second Stop meanwhile answers 0).
    int Stop();
    bool IsRunning() const { return m_pThread != nullptr; }

private:
    std::unique_ptr<std::thread> m_pThread;
    tagBlock m_block;
    std::atomic<bool> m_bFinished{false};
};
