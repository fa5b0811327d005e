// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_plays_heard.h"

namespace tivak::gst_plays_heard {

int count(int playsDone, int playsBeforeStart, GstClockTime clockNow, GstClockTime baseTime,
          GstClockTime playLength)
{
    if (!GST_CLOCK_TIME_IS_VALID(playLength) || playLength == 0 || playsDone <= playsBeforeStart)
        return playsDone; // nothing to count by
    // Clock times are unsigned: the difference is taken only where it cannot wrap.
    const bool runs = GST_CLOCK_TIME_IS_VALID(clockNow) && GST_CLOCK_TIME_IS_VALID(baseTime) &&
                      clockNow > baseTime;
    const GstClockTime heard = runs ? (clockNow - baseTime) / playLength : 0;
    const auto finished = GstClockTime(playsDone - playsBeforeStart);
    return playsBeforeStart + int(heard < finished ? heard : finished);
}

} // namespace tivak::gst_plays_heard
