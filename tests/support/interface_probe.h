// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace tivak::test {

// How long the interface thread was kept from its events: the longest any single action took,
// and the longest gap between the ticks of a fast timer while the program was left to itself.
class InterfaceProbe
{
public:
    InterfaceProbe()
    {
        ticker_.setInterval(2);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            if (sinceTick_.isValid())
                longest_ = std::max(longest_, sinceTick_.elapsed());
            sinceTick_.start();
        });
    }

    template <typename Action> void act(Action action)
    {
        QElapsedTimer timer;
        timer.start();
        action();
        longest_ = std::max(longest_, timer.elapsed());
    }
    void wait(int ms)
    {
        sinceTick_.invalidate();
        ticker_.start();
        QTest::qWait(ms);
        ticker_.stop();
    }
    // Waits until the condition holds, for at most the given time; whether it came to hold.
    template <typename Condition> bool waitFor(Condition condition, int ms, int step = 100)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            wait(step);
        }
        return true;
    }
    qint64 longestMs() const
    {
        qInfo("the interface thread was held for %lld ms at most", longest_);
        return longest_;
    }

private:
    QTimer ticker_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

} // namespace tivak::test
