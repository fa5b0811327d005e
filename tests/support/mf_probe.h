// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "wine_prefix.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <chrono>
#include <optional>

namespace tivak::test {

// tivak-mf-probe, one Windows player on its own, run in a Wine prefix and handed its steps one at a
// time, so that a test can take each step when it hears what it waits for. Its playback log is
// switched on and read as Windows' debugger output, which Wine shows among its warnings; when the
// test fails, it is shown.
class MfProbe
{
public:
    using Clock = std::chrono::steady_clock;

    MfProbe(const WinePrefix &wine, const QString &program, const QString &profile);
    // Ends the probe if it still runs; shows its log if the test failed.
    ~MfProbe();

    MfProbe(const MfProbe &) = delete;
    MfProbe &operator=(const MfProbe &) = delete;

    // Takes a step (play:PATH, stop, event:TYPE[:HRESULT], end...) and returns once the probe has
    // carried it out, with when that was and how long the call took; nothing if it did not.
    struct Step
    {
        Clock::time_point done;
        std::chrono::microseconds took;
    };
    std::optional<Step> take(const QString &step);
    // No more steps: the player and Media Foundation go; true when the probe then ended well.
    bool finish();

    // What the player logged so far, one message a line.
    QByteArray log();
    // Whether the player logs the message within the time given.
    bool waitForLog(const QByteArray &message, int timeoutMs);

    // The environment that runs the probe, or any Windows program of the book, with its playback
    // log on; the messages it logged, from what Wine wrote on its standard error.
    static QProcessEnvironment environment(const WinePrefix &wine);
    static QByteArray debugOutput(const QByteArray &wineErrors);

private:
    void readLog();

    QProcess process_;
    QByteArray debugOutput_;
};

} // namespace tivak::test
