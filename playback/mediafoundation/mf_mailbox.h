// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tivak {

class MfPlayback;

// What a player's thread is asked to do, in the order it was asked: the interface thread's
// commands and Media Foundation's completions. Posting never waits for the player's thread.
class MfMailbox
{
public:
    using Task = std::function<void(MfPlayback &)>;
    using Clock = std::chrono::steady_clock;

    // From any thread. Once the mailbox is closed, tasks are dropped.
    void post(Task task);

    // The next task, waiting for one until the deadline if there is one; none once it has passed.
    Task take(std::optional<Clock::time_point> deadline);

    // The player's thread reads no more: what is left and what comes later is dropped.
    void close();

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<Task> tasks_;
    bool closed_ = false;
};

} // namespace tivak
