// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "closing_players.h"

namespace tivak {

void ClosingPlayers::add()
{
    const std::lock_guard guard(lock_);
    ++closing_;
}

void ClosingPlayers::done()
{
    const std::lock_guard guard(lock_);
    --closing_;
    changed_.notify_all();
}

bool ClosingPlayers::waitForAll(std::chrono::milliseconds atMost)
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, atMost, [this] { return closing_ == 0; });
}

} // namespace tivak
