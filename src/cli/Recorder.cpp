// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include "acquisition/DataType.h"
#include "acquisition/PollPacing.h"

#include "lib/communicater/protocol/Messages.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

tagStateFields RecordFields(const tagRecordOptions& options) {
    tagStateFields fields;
    fields.nInterface = options.link.nInterface;
    fields.serialInfo = options.link.info;
    fields.arrElems = options.arrElems;
    fields.nPeriod = options.nPeriodMs;
    return fields;
}

std::string RecordFailure(const tagRecordOptions& options) {
    std::string text = CCommunicater::LastError();
    const int status = CCommunicater::LastFault().plcStatus;
    if (status == kestrace::protocol::ST_BAD_ELEMENT ||
        status == kestrace::protocol::ST_BAD_CHANNEL) {
        text += " - the channels asked for:";
        const char* axes[] = {"X", "Y", "Z"};
        for (std::size_t c = 0; c < options.arrElems.size() && c < 3; ++c) {
            text += std::string(c ? ", " : " ") + axes[c] + " " +
                    options.arrElems[c].strName.toStdString();
        }
    } else if (status == kestrace::protocol::ST_NOT_READY) {
        text += " - another client may be using the PLC's oscilloscope";
    }
    return text;
}

EnumRecordResult RecordRun(const tagRecordOptions& options, tagTrackFile& out,
                           const volatile std::sig_atomic_t& stop, const RecordProgress& progress,
                           std::string& failure, const RecordSink& sink) {
    out.fields = RecordFields(options);
    out.bKeepsPeriod = true;
    CCommunicater::SetInterface(options.link.nInterface);
    CCommunicater::SetCommunicatCPPCfg(&options.link.info, nullptr);

    tagOscilloSetting setting;
    setting.arrElems = options.arrElems;
    setting.bRun = 1;
    setting.wPeriod = std::uint16_t(options.nPeriodMs * 8);
    setting.wActualPeriod = setting.wPeriod;
    if (CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                      COMMAND_LEVEL_NORMAL) != 1 ||
        CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                      COMMAND_LEVEL_NORMAL) != 1) {
        failure = RecordFailure(options);
        return EnumRecordResult::NotStarted;
    }
    out.fields.nPeriod = std::max(1u, std::uint32_t(setting.wActualPeriod / 8));

    std::vector<EnumGCMDataType> types;
    for (const tagOscilloElem& e : options.arrElems) {
        types.push_back(e.eDataType);
    }
    const auto start = Clock::now();
    auto lastReport = start;
    EnumRecordResult result = EnumRecordResult::Done;
    for (;;) {
        const auto t0 = Clock::now();
        tagOscilloData data;
        data.arrTypes = types;
        const bool polled = CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT,
                                                          COMMAND_LEVEL_NORMAL) == 1;
        const std::size_t before = out.track.GetSize();
        for (const tagOscilloVal& s : data.arrVals) { // also what a failing poll received
            if (s.arrValues.size() < 3 ||
                (options.nPoints > 0 && out.track.GetSize() >= options.nPoints)) {
                continue;
            }
            out.track.Add(tagTrackItem{s.dwIndex, DecodeRaw(s.arrValues[0], types[0]),
                                       DecodeRaw(s.arrValues[1], types[1]),
                                       DecodeRaw(s.arrValues[2], types[2])});
        }
        if (sink && out.track.GetSize() > before) {
            sink(out, out.track.GetSize() - before);
        }
        if (!polled) {
            failure = RecordFailure(options);
            result = EnumRecordResult::LinkFailed;
            break;
        }
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - start).count();
        if (progress && now - lastReport >= std::chrono::milliseconds(200)) {
            progress(out.track.GetSize(), seconds);
            lastReport = now;
        }
        if (stop || (options.dDurationS > 0 && seconds >= options.dDurationS) ||
            (options.nPoints > 0 && out.track.GetSize() >= options.nPoints)) {
            break;
        }
        const auto pollMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - t0);
        std::this_thread::sleep_for(std::chrono::duration<double>(PollPauseSeconds(
            options.link.nInterface == INTERFACE_SERIAL, std::uint32_t(pollMs.count()))));
    }
    setting.bRun = 0;
    CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                  COMMAND_LEVEL_NORMAL);
    if (progress) {
        progress(out.track.GetSize(), std::chrono::duration<double>(Clock::now() - start).count());
    }
    return result;
}
