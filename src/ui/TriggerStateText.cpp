// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerStateText.h"

#include "ui/resources/StringTable.h"

QString TriggeredText(std::size_t captures, const tagTriggerCapture& last, std::size_t pre) {
    if (last.nPreInCaptures > 0) {
        return ResFormat(IDS_TRIGGER_PRE_IN_CAPTURES, int(captures), int(last.nPreKept), int(pre),
                         int(last.nPreInCaptures));
    }
    if (last.nPreKept < pre) {
        // The run had not given as many.
        return ResFormat(IDS_TRIGGER_SHORT_PRE, int(captures), int(last.nPreKept), int(pre));
    }
    return ResFormat(IDS_TRIGGER_TRIGGERED, int(captures));
}
