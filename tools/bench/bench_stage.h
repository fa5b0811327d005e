// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "desktop_session.h"
#include "rect.h"
#include "sound_server.h"
#include "tone_clip.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tivak::bench {

// Where the benchmarks meet the real program as a reader does: a private display with a window
// manager, a private sound server, and a folder of tone clips that the program sees as its /mnt
// and no other process does. An installed book's own clips, in its data folder (the first install
// folder), are hidden from the program, so that they never sound along.
class BenchStage
{
public:
    BenchStage();

    BenchStage(const BenchStage &) = delete;
    BenchStage &operator=(const BenchStage &) = delete;

    bool isReady() const { return failure_.isEmpty(); }
    // Why the stage could not be set up; empty when it is ready.
    QString failure() const { return failure_; }

    test::DesktopSession &desktop() const { return *desktop_; }
    test::SoundServer &sound() const { return *sound_; }
    QString display() const;
    QString mountFolder() const { return mount_.path(); }

    // Writes a clip under the folder that stands in for /mnt ("d/Tivak/1.1.M4a" is
    // D:\Tivak\1.1.M4a).
    bool writeClip(const QString &relativePath, const std::vector<test::Tone> &tones,
                   bool withVideo = false) const;
    // Writes the intro, as one tone with a picture, in the install folder the stage's /mnt holds
    // first, "C:\Program files (x86)\Tivak\" (the first one is the book's data folder).
    bool writeIntro(double seconds, double hertz = 440) const;
    // Takes the intro away again: the book starts silent.
    bool removeIntro() const;

    // Starts a program on the display, with the clip folder as its /mnt and an empty data folder
    // (no recording installed on this machine is heard). Every program is started the same way,
    // so that what surrounds the start costs each of them the same.
    // Variables given in addition are set in its environment too.
    void launch(QProcess &process, const QString &program, const QProcessEnvironment &also = {},
                const QStringList &arguments = {}) const;

    // The sound server's output is kept running at a 5 ms pace by a stream of silence, as when
    // another program is playing sound at low latency. Letting it idle ends that stream, so that
    // only the book's streams and the recorder are on it, as on a desktop where nothing else
    // plays; waking it starts the server again with its stream of silence.
    bool letSinkIdle() const;
    bool wakeSink() const;
    // Waits until the book started here shows its start screen maximised; none if it does not.
    std::optional<test::DesktopSession::Window> waitForStartScreen() const;

private:
    std::unique_ptr<test::DesktopSession> desktop_;
    std::unique_ptr<test::SoundServer> sound_;
    QTemporaryDir mount_;
    QTemporaryDir runtime_;
    QString failure_;
};

// What a benchmark's main() does first: makes the application and the stage, then runs the
// benchmark on the stage and returns its exit code. A stage that cannot be set up is reported.
int runOnStage(int argc, char **argv, const char *benchmark,
               const std::function<int(const BenchStage &)> &run);

// Says under the benchmark's name why it cannot go on; returns the exit code of a failure.
int failed(const char *benchmark, const QString &why);

// Where the middle of a control's rect (in twips, from the client area's corner) is on screen.
QPoint middleOnScreen(const Rect &rect, QPoint clientTopLeft);

} // namespace tivak::bench
