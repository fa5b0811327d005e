// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "player_threads.h"

#include <atomic>
#include <memory>

namespace tivak {

// Media Foundation for the players made by one factory: started with the factory, shut down with
// it once every player's thread has closed its media and no open is under way.
class MfRuntime
{
public:
    MfRuntime();
    ~MfRuntime();

    MfRuntime(const MfRuntime &) = delete;
    MfRuntime &operator=(const MfRuntime &) = delete;

    bool isRunning() const { return started_; }
    const std::shared_ptr<PlayerThreads> &threads() const { return threads_; }
    // The players' opens from their start until their completion has been dealt with; one whose
    // completion never comes stays counted.
    const std::shared_ptr<std::atomic<int>> &opensUnderWay() const { return opens_; }

private:
    bool started_ = false;
    std::shared_ptr<PlayerThreads> threads_ = std::make_shared<PlayerThreads>();
    std::shared_ptr<std::atomic<int>> opens_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace tivak
