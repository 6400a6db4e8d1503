// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunEngine.h"

#include "acquisition/PollPacing.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/Delay.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// A millisecond clock with unsigned 32-bit wrap, as the pacing compares it.
std::uint32_t NowMs() {
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sleeps until `until` on the monotonic clock (steady_clock's), by absolute time so that the
// wake-up does not drift with the time the call itself took.
void SleepUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(until.time_since_epoch()).count();
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    // A signal can end the sleep early; the deadline is absolute, so the same ts is used again
    // without lengthening the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

} // namespace

// Sets the channels before starting the run, and stops at the first command that fails, with its
// step kept in m_fault.
bool CRunEngine::Begin(tagOscilloSetting& setting, std::uint32_t nPeriodMs, bool bSerial) {
    m_fault = {};
    m_bHostTimed = false;
    m_bSerial = bSerial;
    m_types.clear();
    for (const tagOscilloElem& elem : setting.arrElems) {
        m_types.push_back(elem.eDataType);
    }
    setting.bRun = 1;
    // The period is sent in eighths of a millisecond: 10 ms becomes 80. The 16-bit field holds up
    // to 8191 ms.
    setting.wPeriod = std::uint16_t(nPeriodMs * 8);
    setting.wActualPeriod = setting.wPeriod;
    m_nGrantedMs = nPeriodMs;
    if (CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                      COMMAND_LEVEL_NORMAL) != 1) {
        KeepFault(EnumRunStep::SetChannels);
        return false;
    }
    if (CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                      COMMAND_LEVEL_NORMAL) != 1) {
        KeepFault(EnumRunStep::StartRun);
        return false;
    }
    // The division drops fractions, so a granted 84 counts as 10 ms, and anything below 8 is
    // raised to 1 to keep the period from being zero.
    m_nGrantedMs = std::max(1u, std::uint32_t(setting.wActualPeriod / 8));
    m_bHostTimed = CCommunicater::HostTiming(m_hostTiming);
    return true;
}

bool CRunEngine::Poll(tagOscilloData& data, void* pOwner) {
    const std::uint32_t t0 = NowMs();
    const bool polled =
        CCommunicater::OscilloGetData(&data, pOwner, EXECUTE_MODE_WAIT, COMMAND_LEVEL_NORMAL) == 1;
    // Unsigned subtraction stays right across the clock's wrap: from 4294967290 to 10 is 16 ms.
    m_nLastPollMs = NowMs() - t0;
    if (!polled) {
        KeepFault(EnumRunStep::Poll);
    }
    return polled;
}

void CRunEngine::Pace() const {
    // A due time already past makes the sleep return at once. With no due time, the pause depends
    // on the link and on how long the last poll took.
    if (std::chrono::steady_clock::time_point due; CCommunicater::NextSampleDue(due)) {
        // At the next tick, but awake at least every 50 ms so that a stop is seen soon.
        SleepUntil(std::min(due, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
        return;
    }
    g_Delay(PollPauseSeconds(m_bSerial, m_nLastPollMs));
}

// A failed stop is reported only by the return value, so Fault() still tells why an earlier poll
// failed.
bool CRunEngine::End(tagOscilloSetting& setting) {
    setting.bRun = 0;
    const bool stopped = CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                                       COMMAND_LEVEL_NORMAL) == 1;
    if (m_bHostTimed) {
        // Read again after the stop command, so that the figures cover the whole run.
        CCommunicater::HostTiming(m_hostTiming);
    }
    return stopped;
}

void CRunEngine::KeepFault(EnumRunStep eStep) {
    m_fault.eStep = eStep;
    // LastFault is read right after the failed command, before another command is sent.
    m_fault.fault = CCommunicater::LastFault();
}
