// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tivak {

// The players of one factory that were told to end and whose threads have not ended yet. When the
// program ends, their threads are given a moment to release their pipelines cleanly before the
// process goes, and never more: a thread stuck in a hung folder or on a hung sound server is left
// to the end of the process.
class ClosingPlayers
{
public:
    void add();
    void done();
    // Whether every player told to end has ended within the time given.
    bool waitForAll(std::chrono::milliseconds atMost);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int closing_ = 0;
};

} // namespace tivak
