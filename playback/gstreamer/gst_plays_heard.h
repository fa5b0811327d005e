// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gst/gst.h>

// How many plays of a repeated media have been heard when its output is lost: the source runs
// ahead of what is heard, by as much as the pipeline's queues hold, so the plays are counted by
// how long the pipeline has run on its clock instead.
namespace tivak::gst_plays_heard {

// The plays counted as done: those done before the pipeline last started, and of those the source
// finished since, only as many as fit in the time from the pipeline's base time to the clock's
// time now. A clock that reads earlier than the base time (a sound server's clock started again
// from zero) or that cannot be read counts no time at all: the count never falls below the plays
// done before the start, nor rises above the plays the source finished. Without a length to count
// by, the plays done stay as they are.
int count(int playsDone, int playsBeforeStart, GstClockTime clockNow, GstClockTime baseTime,
          GstClockTime playLength);

} // namespace tivak::gst_plays_heard
