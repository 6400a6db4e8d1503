// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points handed to a track store in batches. With a second core a helper thread stores each
// batch while the next one is filled: storing a long track is mostly the system handing out
// fresh memory, which then overlaps the reading of the next rows.

#include "acquisition/TrackItem.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CTrackAppender {
public:
    // nBatch: the points a batch holds before Hand is due.
    CTrackAppender(CTrackStore& track, std::size_t nBatch);
    // Stores what was filled and not yet handed (a reading cut short keeps what it read).
    ~CTrackAppender();
    CTrackAppender(const CTrackAppender&) = delete;
    CTrackAppender& operator=(const CTrackAppender&) = delete;

    // The batch being filled (by the caller's thread only).
    std::vector<tagTrackItem>& Batch() { return m_filling; }
    // Passes the batch on to be stored; waits while the one before is still being stored.
    void Hand();
    // Hands the rest and waits until every point handed is in the store.
    void Finish();

private:
    void Run();
    void WaitIdle(std::unique_lock<std::mutex>& lock);

    CTrackStore& m_track;
    std::vector<tagTrackItem> m_filling;
    std::vector<tagTrackItem> m_storing; // the helper's, while m_bBusy
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread; // not started on a single core
};
