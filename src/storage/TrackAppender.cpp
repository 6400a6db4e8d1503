// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackAppender.h"

// Stores points through two vectors that trade places: the caller fills one while a helper thread
// stores the other. m_bBusy, guarded by the mutex, says that the helper owns m_storing and is
// using the track. So the caller must call Finish before it reads the track. Without a second core
// no thread runs, and Hand stores the batch itself.
CTrackAppender::CTrackAppender(CTrackStore& track, std::size_t nBatch) : m_track(track) {
    m_filling.reserve(nBatch);
    m_storing.reserve(nBatch);
    if (std::thread::hardware_concurrency() > 1) {
        m_thread = std::thread(&CTrackAppender::Run, this);
    }
}

CTrackAppender::~CTrackAppender() {
    Finish(); // what was read before a failure is kept
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
}

void CTrackAppender::WaitIdle(std::unique_lock<std::mutex>& lock) {
    m_changed.wait(lock, [this] { return !m_bBusy; });
}

void CTrackAppender::Hand() {
    if (m_filling.empty()) {
        return;
    }
    if (!m_thread.joinable()) {
        m_track.AddMany(m_filling.data(), m_filling.size());
        m_filling.clear();
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        WaitIdle(lock);
        // The swap copies no points and gives the caller an empty vector that keeps its capacity.
        m_filling.swap(m_storing); // the helper left m_storing empty
        m_bBusy = true;
    }
    m_changed.notify_all();
}

void CTrackAppender::Finish() {
    Hand();
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        WaitIdle(lock);
    }
}

void CTrackAppender::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bBusy || m_bStop; });
        // A batch goes before a stop, so the helper ends only with nothing left to store.
        if (!m_bBusy) {
            return;
        }
        // Unlocked while storing, so that the lock is not held for the length of a batch.
        lock.unlock();
        m_track.AddMany(m_storing.data(), m_storing.size()); // the caller waits for m_bBusy
        m_storing.clear();
        lock.lock();
        m_bBusy = false;
        m_changed.notify_all();
    }
}
