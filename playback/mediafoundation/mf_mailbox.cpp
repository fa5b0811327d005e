// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_mailbox.h"

namespace tivak {

void MfMailbox::post(Task task)
{
    {
        const std::lock_guard guard(lock_);
        if (closed_)
            return; // the task goes here, outside the lock, with whatever it holds
        tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
}

MfMailbox::Task MfMailbox::take(std::optional<Clock::time_point> deadline)
{
    std::unique_lock guard(lock_);
    const auto ready = [this] {
        return !tasks_.empty();
    };
    if (deadline)
        posted_.wait_until(guard, *deadline, ready);
    else
        posted_.wait(guard, ready);
    if (tasks_.empty())
        return {};
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

void MfMailbox::close()
{
    std::deque<Task> dropped;
    const std::lock_guard guard(lock_);
    closed_ = true;
    dropped.swap(tasks_);
}

} // namespace tivak
