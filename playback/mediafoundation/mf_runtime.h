// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "player_threads.h"

#include <memory>

namespace tivak {

// Media Foundation for the players made by one factory: started with the factory, shut down with
// it once every player's thread has closed its media.
class MfRuntime
{
public:
    MfRuntime();
    ~MfRuntime();

    MfRuntime(const MfRuntime &) = delete;
    MfRuntime &operator=(const MfRuntime &) = delete;

    bool isRunning() const { return started_; }
    const std::shared_ptr<PlayerThreads> &threads() const { return threads_; }

private:
    bool started_ = false;
    std::shared_ptr<PlayerThreads> threads_ = std::make_shared<PlayerThreads>();
};

} // namespace tivak
