// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run as the window's Run makes it: the channels and the period set, the run started, the
// samples polled and decoded until the end or a stop, the run stopped.

#include "CliOptions.h"
#include "acquisition/Trigger.h"
#include "storage/TrackFile.h"

#include <csignal>
#include <functional>
#include <string>

// Points so far and seconds since the run began, about five times a second.
using RecordProgress = std::function<void(std::size_t, double)>;
// Points just added to the track (the last n of it), as each poll brings them.
using RecordSink = std::function<void(const tagTrackFile& file, std::size_t n)>;
// A line for the user about the run (a period the link cannot keep, the rate achieved).
using RecordNotice = std::function<void(const std::string&)>;

enum class EnumRecordResult {
    Done,
    NotStarted,   // the PLC did not take the channels or the run: nothing was received
    LinkFailed,   // the link failed during the run: `out` has what came before
    NotTriggered, // the run ended before its trigger: nothing was captured
    Refused,      // the trigger's lengths exceed the track's limit at the period granted
};

// Fills `out` (its fields with the link, channels and granted period) with every sample
// received, also when the link fails midway; `stop` (set by a signal) ends the run early.
EnumRecordResult RecordRun(const tagRecordOptions& options, tagTrackFile& out,
                           const volatile std::sig_atomic_t& stop, const RecordProgress& progress,
                           std::string& failure, const RecordSink& sink = {},
                           const RecordNotice& notice = {});

// Where the samples a capture lacks before its trigger went, in parentheses: to earlier
// captures of the run, or the run had not given them.
std::string PreShortfall(const tagTriggerCapture& capture, std::size_t pre);

// A host-timed run's period against the link's round trip, and what the run achieved.
std::string PeriodNotice(const kestrace::modbus::RunTiming& timing, std::uint32_t periodMs);
std::string TimingSummary(const kestrace::modbus::RunTiming& timing);

// The set-up of a recording: its link, channels and the period asked for.
tagStateFields RecordFields(const tagRecordOptions& options);

// A run's link failure in English, with what the user may do about a PLC that refused.
std::string RecordFailure(const tagRecordOptions& options, const kestrace::link::LinkFault& fault);
