// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_runtime.h"

#include <chrono>
#include <mfapi.h>

namespace tivak {

namespace {
// Closing a player's media takes a few milliseconds; a thread that takes much longer is stuck.
constexpr std::chrono::milliseconds closingPatience{2000};
} // namespace

MfRuntime::MfRuntime() : started_(SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE))) {}

// Runs when the program ends, after its screens and their players are gone: the players' threads
// are closing their media by then. Media Foundation is shut down only once none of them needs it
// any more; if one is stuck, it is left to the end of the process. So is an open still under way,
// which is not waited for, since its completion may never come: shut down under it, Media
// Foundation's threads may still be at work on it (under Wine they crash the process).
MfRuntime::~MfRuntime()
{
    if (threads_->waitForAll(closingPatience) && started_ && *opens_ == 0)
        MFShutdown();
}

} // namespace tivak
