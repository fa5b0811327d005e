// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tivak {

// Media Foundation for the players made by one factory: started with the factory, shut down with
// it once every player's thread has closed its media.
class MfRuntime
{
public:
    // Counts the player threads that are still closing their media.
    class Threads
    {
    public:
        void started();
        void ended();
        // False when a thread is still at work when the time is up.
        bool waitForAll(std::chrono::milliseconds patience);

    private:
        std::mutex lock_;
        std::condition_variable ended_;
        int running_ = 0;
    };

    MfRuntime();
    ~MfRuntime();

    MfRuntime(const MfRuntime &) = delete;
    MfRuntime &operator=(const MfRuntime &) = delete;

    bool isRunning() const { return started_; }
    const std::shared_ptr<Threads> &threads() const { return threads_; }

private:
    bool started_ = false;
    std::shared_ptr<Threads> threads_ = std::make_shared<Threads>();
};

} // namespace tivak
