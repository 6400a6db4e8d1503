// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include "acquisition/RunEngine.h"

#include "lib/communicater/protocol/Messages.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// The period stored here is the one asked for. RecordRun replaces it with the granted one once the
// engine has begun.
tagStateFields RecordFields(const tagRecordOptions& options) {
    tagStateFields fields;
    fields.nInterface = options.link.nInterface;
    fields.serialInfo = options.link.info;
    fields.arrElems = options.arrElems;
    fields.nPeriod = options.nPeriodMs;
    return fields;
}

// Starts from the fault's own description and adds a hint for the PLC statuses the user can act
// on. Any other status leaves the description as it is.
std::string RecordFailure(const tagRecordOptions& options, const kestrace::link::LinkFault& fault) {
    std::string text = kestrace::link::DescribeFault(fault);
    const int status = fault.plcStatus;
    if (status == kestrace::protocol::ST_BAD_ELEMENT ||
        status == kestrace::protocol::ST_BAD_CHANNEL) {
        text += " - the channels asked for:";
        const char* axes[] = {"X", "Y", "Z"};
        // The limit of 3 keeps c inside axes even if more channels are given. Two channels named A
        // and B give " X A, Y B".
        for (std::size_t c = 0; c < options.arrElems.size() && c < 3; ++c) {
            text += std::string(c ? ", " : " ") + axes[c] + " " +
                    options.arrElems[c].strName.toStdString();
        }
    } else if (status == kestrace::protocol::ST_NOT_READY) {
        text += " - another client may be using the PLC's oscilloscope";
    }
    return text;
}

// Splits the missing samples by cause. With pre = 100 and 30 kept, 70 in earlier captures explain
// the whole lack (30 + 70 >= 100), so "the other 70" is said. With only 50 there, 80 < 100, so the
// run's own shortness is named too.
std::string PreShortfall(const tagTriggerCapture& capture, std::size_t pre) {
    const std::size_t inCaptures = capture.nPreInCaptures;
    if (inCaptures == 0) {
        return "(the run had given no more)";
    }
    if (capture.nPreKept + inCaptures >= pre) {
        return "(the other " + std::to_string(inCaptures) + " went to earlier captures)";
    }
    return "(" + std::to_string(inCaptures) +
           " went to earlier captures, the run had given no more)";
}

std::string PeriodNotice(const kestrace::modbus::RunTiming& timing, std::uint32_t periodMs) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "one read takes %.1f ms, longer than the period of %u ms: sampling at the "
                  "rate the link allows, the ticks it misses are gaps",
                  timing.roundTripMs, unsigned(periodMs));
    return text;
}

// The casts make the counts match %llu whatever integer type they have. snprintf cuts the text at
// the buffer's size, so a longer wording needs a larger buffer.
std::string TimingSummary(const kestrace::modbus::RunTiming& t) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "sampled by the host: %llu samples in %.1f s, %.1f a second at a period of "
                  "%.3g ms, %llu ticks missed; reads started after their tick by %.2f ms "
                  "(median), %.2f ms (99th percentile), %.2f ms at most",
                  static_cast<unsigned long long>(t.samples), t.seconds, t.Rate(), t.periodMs,
                  static_cast<unsigned long long>(t.lost), t.latenessP50Ms, t.latenessP99Ms,
                  t.latenessMaxMs);
    return text;
}

// Sets up the link, begins the engine, checks the trigger against the granted period, then polls
// until a limit, a stop or a fault. The track is not emptied first, so points already in `out`
// count towards nPoints. `failure` is written for NotStarted, Refused and LinkFailed, but not for
// NotTriggered.
EnumRecordResult RecordRun(const tagRecordOptions& options, tagTrackFile& out,
                           const volatile std::sig_atomic_t& stop, const RecordProgress& progress,
                           std::string& failure, const RecordSink& sink,
                           const RecordNotice& notice) {
    out.fields = RecordFields(options);
    out.bKeepsPeriod = true;
    // The link's settings belong to the class, not to the engine below, so they have to be in
    // place before engine.Begin.
    CCommunicater::SetInterface(options.link.nInterface);
    CCommunicater::SetCommunicatCPPCfg(&options.link.info, nullptr);
    CCommunicater::SetModbusCfg(&options.link.modbus);

    tagOscilloSetting setting;
    setting.arrElems = options.arrElems;
    CRunEngine engine;
    if (!engine.Begin(setting, options.nPeriodMs, options.link.nInterface == INTERFACE_SERIAL)) {
        failure = RecordFailure(options, engine.Fault().fault);
        return EnumRecordResult::NotStarted;
    }
    // The dereference relies on PeriodTooShort() being true only when HostTiming() holds a value.
    if (notice && engine.PeriodTooShort()) {
        notice(PeriodNotice(*engine.HostTiming(), engine.GrantedPeriodMs()));
    }
    out.fields.nPeriod = engine.GrantedPeriodMs();
    // The period granted, in 0.125 ms steps, for the trigger's seconds and speed.
    const double periodSeconds = double(setting.wActualPeriod) / 8000.0;
    out.periods.Clear();
    // A wActualPeriod of 160 gives 160 / 8000 = 0.02 s, stored as 20 ms from point 0 on. If it is
    // 0, the engine's granted period in ms is used instead.
    out.periods.Begin(0, periodSeconds > 0 ? periodSeconds * 1000.0 : double(out.fields.nPeriod));
    // Lengths given in seconds become sample counts only at the granted period, so this check
    // cannot come before Begin.
    if (!options.trigger.Fits(periodSeconds)) {
        engine.End(setting); // the PLC's run ends with the recording that never began
        char period[32];
        std::snprintf(period, sizeof period, "%g", periodSeconds * 1000.0);
        failure = "--pre or --post is longer than " + std::to_string(kMaxTriggerSamples) +
                  " samples (the track's limit) at the period of " + period + " ms granted";
        return EnumRecordResult::Refused;
    }
    const tagTriggerSettings triggerSettings = options.trigger.Settings(periodSeconds);
    CTrigger trigger(triggerSettings, periodSeconds);
    // How many captures have been announced so far. It outlives each round, so the loop below
    // reports only the new ones.
    std::size_t captures = 0;
    std::vector<tagTrackItem> decoded;

    const auto start = Clock::now();
    auto lastReport = start;
    EnumRecordResult result = EnumRecordResult::Done;
    for (;;) {
        tagOscilloData data;
        data.arrTypes = engine.Types();
        const bool polled = engine.Poll(data);
        const std::size_t before = out.track.GetSize();
        // Also what a failing poll received.
        decoded.clear();
        CRunEngine::Decode(data, [&](const tagTrackItem& item) { decoded.push_back(item); });
        // The limit is tested for each sample because one poll can bring more than are wanted:
        // with nPoints = 100 and 95 in the track, a batch of 10 adds five and drops the rest.
        trigger.FeedMany(decoded.data(), decoded.size(), [&](const tagTrackItem& kept) {
            if (options.nPoints == 0 || out.track.GetSize() < options.nPoints) {
                out.track.Add(kept);
            }
        });
        if (sink && out.track.GetSize() > before) {
            sink(out, out.track.GetSize() - before);
        }
        for (; captures < trigger.Captures().size(); ++captures) {
            const tagTriggerCapture& c = trigger.Captures()[captures];
            if (notice) {
                std::string text = "capture " + std::to_string(captures + 1) +
                                   ": trigger at sample " + std::to_string(c.dwTriggerIndex);
                if (c.nPreKept < triggerSettings.nPre) {
                    text += ", " + std::to_string(c.nPreKept) + " of the " +
                            std::to_string(triggerSettings.nPre) + " samples before it " +
                            PreShortfall(c, triggerSettings.nPre);
                }
                notice(text);
            }
        }
        // Tested only after the batch was decoded, stored and handed to the sink, so that what
        // arrived with the failing poll is kept.
        if (!polled) {
            failure = RecordFailure(options, engine.Fault().fault);
            result = EnumRecordResult::LinkFailed;
            break;
        }
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - start).count();
        if (progress && now - lastReport >= std::chrono::milliseconds(200)) {
            progress(out.track.GetSize(), seconds);
            lastReport = now;
        }
        // A duration or point count of 0 sets no limit. The test follows the poll, so even a stop
        // raised beforehand lets one poll through, and it precedes Pace, so a finished run does
        // not wait for another tick.
        if (stop || trigger.Finished() ||
            (options.dDurationS > 0 && seconds >= options.dDurationS) ||
            (options.nPoints > 0 && out.track.GetSize() >= options.nPoints)) {
            break;
        }
        engine.Pace();
    }
    // Reached after a link failure as well as after a normal end, since both leave the loop by
    // break.
    engine.End(setting);
    if (notice && engine.HostTiming()) {
        notice(TimingSummary(*engine.HostTiming()));
    }
    // The loop reports at most every 200 ms, so this last call brings the final count.
    if (progress) {
        progress(out.track.GetSize(), std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Only a Done run can turn into NotTriggered; a link failure keeps its own result. The notice
    // on missing captures is also given after a failure, for example "2 of 5 captures".
    if (result == EnumRecordResult::Done && options.trigger.Active() && captures == 0) {
        result = EnumRecordResult::NotTriggered;
    } else if (notice && captures > 0 && captures < triggerSettings.nMaxCaptures) {
        notice(std::to_string(captures) + " of " + std::to_string(triggerSettings.nMaxCaptures) +
               " captures before the run ended");
    }
    return result;
}
