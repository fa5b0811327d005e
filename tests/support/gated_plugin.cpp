// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for a plugin that is slow to be scanned: whoever loads it (GStreamer, when it builds
// its plugin registry) is held as it loads until the test lets it go. It says when it is reached
// by making the file "$TIVAK_TEST_GATE.reached", and waits until the file $TIVAK_TEST_GATE exists
// (a minute at most). No GStreamer plugin at all, so that GStreamer skips it once let go.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

__attribute__((constructor)) void waitAtTheGate()
{
    const char *gate = std::getenv("TIVAK_TEST_GATE");
    if (!gate)
        return;
    if (FILE *reached = std::fopen((std::string(gate) + ".reached").c_str(), "w"))
        std::fclose(reached);
    for (int tenths = 0; tenths < 600 && access(gate, F_OK) != 0; ++tenths)
        usleep(100'000);
}

} // namespace
