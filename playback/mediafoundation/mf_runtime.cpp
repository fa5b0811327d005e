// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_runtime.h"

#include <mfapi.h>

namespace tivak {

namespace {
// Closing a player's media takes a few milliseconds; a thread that takes much longer is stuck.
constexpr std::chrono::milliseconds closingPatience{2000};
} // namespace

void MfRuntime::Threads::started()
{
    const std::lock_guard guard(lock_);
    ++running_;
}

void MfRuntime::Threads::ended()
{
    {
        const std::lock_guard guard(lock_);
        --running_;
    }
    ended_.notify_all();
}

bool MfRuntime::Threads::waitForAll(std::chrono::milliseconds patience)
{
    std::unique_lock guard(lock_);
    return ended_.wait_for(guard, patience, [this] { return running_ == 0; });
}

MfRuntime::MfRuntime() : started_(SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE))) {}

// Runs when the program ends, after its screens are gone: the players' threads are closing their
// media by then. Media Foundation is shut down only once none of them needs it any more; if one
// is stuck, it is left to the end of the process.
MfRuntime::~MfRuntime()
{
    if (threads_->waitForAll(closingPatience) && started_)
        MFShutdown();
}

} // namespace tivak
