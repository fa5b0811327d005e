// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound_recording.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace tivak::test {

// A private sound server whose only output is a null sink, for tests that listen to what the
// program plays: PulseAudio, or PipeWire with its PulseAudio service and its session manager as
// desktops run it. The kind is PulseAudio unless TIVAK_TEST_SOUND_SERVER says "pipewire", so that
// the same test can be run against both. The server lives in a folder of its own and answers on
// its own socket, which this process (and what it starts) is pointed at, so that tests running
// side by side never hear each other. An output's monitor can be recorded and examined as a
// SoundRecording.
//
// What desktops do to their sound server can be done to it: stopped and started again (also
// started only after the program), hung and let go, a second output made the default.
class SoundServer
{
public:
    enum class Start
    {
        Now,
        Later
    };
    static constexpr const char *mainOutput = "tivak_test";

    explicit SoundServer(Start start = Start::Now);
    ~SoundServer();

    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // "PulseAudio" or "PipeWire".
    static QString kind();

    bool isRunning() const { return failure_.isEmpty() && running_; }
    // Why the server could not be started; empty when it runs or is yet to start.
    QString failure() const { return failure_; }

    // Starts the server (again), with its one output as the default.
    bool start();
    // Ends the server, as a crash would; what was playing to it loses it.
    void stop();
    // Stops the server's processes from running, as a hung server would, or lets them go on.
    void hang();
    void resume();
    // Adds another null output and makes it the default one.
    bool switchToNewOutput(const QString &name);

    // Starts recording an output and returns once the recording is under way.
    bool startRecording(const QString &outputName = mainOutput);
    SoundRecording stopRecording();
    // What the running recording holds so far.
    SoundRecording recordedSoFar() const;
    // Waits, answering events, until what the running recording holds so far passes the check, for
    // at most the given time; whether it passed.
    bool waitUntilRecorded(const std::function<bool(const SoundRecording &)> &check,
                           int timeoutMs) const;
    // Listens to the main output until it has been silent for a moment, for at most the given
    // time; whether it fell silent.
    bool waitForSilence(int timeoutMs);

    // The environment in which the server's own clients (pacat, pw-cat) reach it.
    QProcessEnvironment clientEnvironment() const;

    // The volume of every playback stream but the server's own helpers, in percent.
    std::vector<int> streamVolumes() const;
    // The number the server gave each of those streams: a stream opened anew has a new one.
    std::vector<int> streamNumbers() const;

private:
    bool startPulseAudio();
    bool startPipeWire();
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments,
                      const QString &waitForFile = {});
    bool makeOutput(const QString &name, bool added);
    bool pactl(const QStringList &arguments, QByteArray *output = nullptr) const;
    QString recordingFile() const;
    QList<QProcess *> serverProcesses();
    QStringList playbackStreams() const;
    void followRecording(const std::stop_token &stop, const std::string &file);

    QTemporaryDir folder_;
    QProcessEnvironment environment_; // of the server's processes
    bool running_ = false;
    // PulseAudio runs as one daemon; PipeWire as four processes, all owned here.
    QProcess bus_, daemon_, sessionManager_, pulseService_;
    std::vector<std::unique_ptr<QProcess>> silence_; // keep each output rendering without gaps
    QProcess recorder_;
    QString failure_;
    // How far the running recording has come, noted by a thread of its own as each block of
    // samples arrives, whatever the test's thread is doing meanwhile.
    mutable std::mutex progressLock_;
    std::vector<SoundRecording::Progress> progress_;
    std::jthread follower_;
};

} // namespace tivak::test
