// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player_threads.h"

namespace tivak {

void PlayerThreads::ending()
{
    const std::lock_guard guard(lock_);
    ++ending_;
}

void PlayerThreads::ended()
{
    {
        const std::lock_guard guard(lock_);
        --ending_;
    }
    changed_.notify_all();
}

bool PlayerThreads::waitForAll(std::chrono::milliseconds atMost)
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, atMost, [this] { return ending_ == 0; });
}

} // namespace tivak
