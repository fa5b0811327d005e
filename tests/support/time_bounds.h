// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

namespace tivak::test {

// How long the tests give the book, its players and the machine. The tests run on machines busy
// with other work, two cores shared with builds and other tests: they check what happens and in
// which order, and give the machine the time it takes. How fast things happen is measured by the
// benchmarks (tools/bench, tools/sound/player_latency_benchmark), never by a test.

// A sound asked for is heard within this, or counts as never heard: a start a second or two late
// on a loaded machine is slow, not silent.
constexpr int heardWithinMs = 5000;

// Silence is expected from this long after a stop (or whatever silences the sound) has returned:
// a stop carried out half a second late on a loaded machine passes, while the second of sound the
// intro's output holds, played out rather than dropped, does not.
constexpr double silentAfterSeconds = 0.5;

// A call of the interface thread that waits for the media, the sound server or a folder holds it
// for seconds, or for good when one of them hangs; a call that hands its work over returns within
// milliseconds, which a loaded machine stretches to a few hundred by leaving the test's own thread
// unscheduled. A thread held for longer than this has waited.
constexpr qint64 waitingMs = 1000;

// A window of the book is shown within this, or counts as never shown: on a loaded machine the
// program, the X server and the window manager can each take seconds.
constexpr int shownWithinMs = 15000;

} // namespace tivak::test
