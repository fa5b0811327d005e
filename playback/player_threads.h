// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tivak {

// The threads of one factory's players that were told to end and have not ended yet. Each player
// runs on a thread of its own, which nothing ever joins: a thread stuck in a hung folder or on a
// hung sound server must not keep the program from ending. When the program ends, after its
// screens and players are gone, the threads still closing their media are given a moment to
// finish cleanly, and never more: a stuck one is left to the end of the process. Players still in
// use are not waited for: a factory may go before the players it made.
class PlayerThreads
{
public:
    // A player's thread is told to end...
    void ending();
    // ...and has ended.
    void ended();
    // Whether every thread told to end has ended within the time given.
    bool waitForAll(std::chrono::milliseconds atMost);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int ending_ = 0;
};

} // namespace tivak
