// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound_server.h"

#include "child_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace tivak::test {
namespace {

constexpr int bytesPerSample = int(sizeof(float));
constexpr int startTimeout = 5000; // ms

QStringList streamFormat()
{
    return {"--raw", "--format=float32le", "--channels=1",
            QStringLiteral("--rate=%1").arg(SoundRecording::sampleRate)};
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool isPipeWire()
{
    return qgetenv("TIVAK_TEST_SOUND_SERVER").compare("pipewire", Qt::CaseInsensitive) == 0;
}

} // namespace

SoundServer::SoundServer(Start start)
{
    if (!folder_.isValid()) {
        failure_ = "cannot make a folder for the sound server";
        return;
    }
    environment_ = QProcessEnvironment::systemEnvironment();
    // The server keeps its runtime and state files in the private folder, which also lets it run
    // as root without a system-wide installation.
    for (const char *variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        environment_.insert(variable, folder_.path());
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_.filePath("bus"));
    environment_.insert("DISABLE_RTKIT", "1");
    const QString socket =
        isPipeWire() ? folder_.filePath("pulse/native") : folder_.filePath("native");
    // Everything this process plays or records from now on goes to the private server.
    qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    qputenv("PULSE_CLIENTCONFIG", folder_.filePath("client.conf").toUtf8());
    if (!writeFile(folder_.filePath("client.conf"), "autospawn = no\n")) {
        failure_ = "cannot write the sound server's configuration";
        return;
    }
    if (start == Start::Now)
        this->start();
}

SoundServer::~SoundServer()
{
    test::stop(recorder_);
    follower_ = {};
    stop();
}

QProcessEnvironment SoundServer::clientEnvironment() const
{
    QProcessEnvironment environment = environment_;
    for (const char *variable : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
        environment.insert(variable, qEnvironmentVariable(variable));
    return environment;
}

QString SoundServer::kind()
{
    return isPipeWire() ? QStringLiteral("PipeWire") : QStringLiteral("PulseAudio");
}

bool SoundServer::start()
{
    stop();
    failure_.clear();
    const QStringList tools = isPipeWire()
                                  ? QStringList{"pipewire",    "pipewire-pulse", "wireplumber",
                                                "dbus-daemon", "pactl",          "pacat"}
                                  : QStringList{"pulseaudio", "pactl", "pacat"};
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            failure_ = tool + " is not installed";
            return false;
        }
    }
    running_ = isPipeWire() ? startPipeWire() : startPulseAudio();
    if (running_)
        running_ = makeOutput(mainOutput, false);
    if (!running_ && failure_.isEmpty())
        failure_ = kind() + " did not start";
    return running_;
}

// The output is there before the socket, as on a desktop, where the sound cards are set up
// before clients are let in.
bool SoundServer::startPulseAudio()
{
    const QByteArray socket = folder_.filePath("native").toUtf8();
    if (!writeFile(folder_.filePath("server.pa"),
                   QByteArray("load-module module-null-sink sink_name=") + mainOutput +
                       " rate=48000 channels=1 channel_map=mono\nset-default-sink " + mainOutput +
                       "\nload-module module-native-protocol-unix auth-anonymous=1 socket=" +
                       socket + "\n")) {
        failure_ = "cannot write the sound server's configuration";
        return false;
    }
    return startProcess(daemon_, "pulseaudio",
                        {"--daemonize=no", "--system=false", "--disallow-exit",
                         "--exit-idle-time=-1", "--use-pid-file=no", "-n", "-F",
                         folder_.filePath("server.pa"), "--log-target=stderr"},
                        folder_.filePath("native"));
}

// PipeWire as a desktop runs it: the daemon, its session manager (which links streams to
// outputs and keeps their volumes) on a session bus of its own, and its PulseAudio service.
bool SoundServer::startPipeWire()
{
    QFile::remove(folder_.filePath("bus"));
    QDir().mkpath(folder_.filePath("pipewire/pipewire.conf.d"));
    if (!writeFile(folder_.filePath("pipewire/pipewire.conf.d/tivak-test.conf"),
                   QByteArray("context.objects = [ { factory = adapter args = {\n"
                              "  factory.name = support.null-audio-sink node.name = ") +
                       mainOutput +
                       "\n  media.class = Audio/Sink audio.position = [ MONO ] audio.rate = "
                       "48000 } } ]\n")) {
        failure_ = "cannot write the sound server's configuration";
        return false;
    }
    return startProcess(bus_, "dbus-daemon",
                        {"--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + folder_.filePath("bus")},
                        folder_.filePath("bus")) &&
           startProcess(daemon_, "pipewire", {}, folder_.filePath("pipewire-0")) &&
           startProcess(sessionManager_, "wireplumber", {}) &&
           startProcess(pulseService_, "pipewire-pulse", {}, folder_.filePath("pulse/native"));
}

// What a server process says goes to a file rather than a pipe: a test keeps its thread, which
// would read a pipe, busy for seconds at a time (waiting for pactl, or for the recorder to start),
// and a server that comes back from a hang says a lot at once. Blocked on a full pipe, it would
// take its clients' sound without playing it, and answer nobody.
bool SoundServer::startProcess(QProcess &process, const QString &program,
                               const QStringList &arguments, const QString &waitForFile)
{
    process.setProcessEnvironment(environment_);
    stopsWithThisProcess(process);
    const QString log = folder_.filePath(program + ".log");
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(log, QIODevice::Append);
    process.start(program, arguments);
    const QDeadlineTimer deadline(startTimeout);
    while (!waitForFile.isEmpty() && !QFileInfo::exists(waitForFile) &&
           process.state() != QProcess::NotRunning && !deadline.hasExpired())
        process.waitForFinished(10);
    if ((waitForFile.isEmpty() || QFileInfo::exists(waitForFile)) &&
        process.waitForStarted(startTimeout) && process.state() == QProcess::Running)
        return true;
    QFile said(log);
    failure_ =
        program + " did not start: " +
        QString::fromLocal8Bit(said.open(QIODevice::ReadOnly) ? said.readAll() : QByteArray())
            .trimmed();
    return false;
}

// A null output at the rate of the recordings (the main one is made with the server), kept
// rendering by a stream of silence, so that its monitor delivers samples without gaps.
bool SoundServer::makeOutput(const QString &name, bool added)
{
    if (added && !pactl({"load-module", "module-null-sink", "sink_name=" + name, "rate=48000",
                         "channels=1", "channel_map=mono"}))
        return false;
    // PipeWire's session manager takes the new default in its own time.
    const QDeadlineTimer deadline(startTimeout);
    QByteArray current;
    while (!deadline.hasExpired()) {
        if (pactl({"set-default-sink", name}) && pactl({"get-default-sink"}, &current) &&
            current.trimmed() == name.toUtf8())
            break;
        QThread::msleep(20);
    }
    if (current.trimmed() != name.toUtf8()) {
        failure_ = "the new output did not become the default";
        return false;
    }
    auto silence = std::make_unique<QProcess>();
    silence->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stopsWithThisProcess(*silence);
    silence->start("pacat", QStringList{"--playback", "--latency-msec=5", "--device=" + name,
                                        "--client-name=tivak-test-silence"} +
                                streamFormat() + QStringList{"/dev/zero"});
    if (!silence->waitForStarted(startTimeout) || silence->waitForFinished(200)) {
        failure_ = "pacat cannot play to the sound server";
        return false;
    }
    silence_.push_back(std::move(silence));
    return true;
}

bool SoundServer::switchToNewOutput(const QString &name)
{
    return running_ && makeOutput(name, true);
}

bool SoundServer::pactl(const QStringList &arguments, QByteArray *output) const
{
    QProcess process;
    process.start("pactl", arguments);
    if (!process.waitForFinished(startTimeout) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QList<QProcess *> SoundServer::serverProcesses()
{
    return {&pulseService_, &sessionManager_, &daemon_, &bus_};
}

void SoundServer::stop()
{
    for (auto &silence : silence_)
        test::stop(*silence);
    silence_.clear();
    for (QProcess *process : serverProcesses())
        test::stop(*process);
    running_ = false;
}

void SoundServer::hang()
{
    for (QProcess *process : serverProcesses()) {
        if (process->state() == QProcess::Running)
            ::kill(pid_t(process->processId()), SIGSTOP);
    }
}

void SoundServer::resume()
{
    for (QProcess *process : serverProcesses()) {
        if (process->state() == QProcess::Running)
            ::kill(pid_t(process->processId()), SIGCONT);
    }
}

// One block of `pactl list sink-inputs` per playback stream, the server's own helpers left out.
QStringList SoundServer::playbackStreams() const
{
    QByteArray listing;
    QStringList streams;
    if (!pactl({"list", "sink-inputs"}, &listing))
        return streams;
    for (const QString &block : QString::fromUtf8(listing).split("Sink Input #")) {
        if (!block.isEmpty() && !block.contains("tivak-test-"))
            streams << block;
    }
    return streams;
}

std::vector<int> SoundServer::streamVolumes() const
{
    std::vector<int> volumes;
    // The first volume figure in percent is that of the stream's first channel.
    for (const QString &block : playbackStreams()) {
        const QRegularExpressionMatch volume =
            QRegularExpression(R"(\n\s*Volume:[^\n]*?(\d+)%)").match(block);
        if (volume.hasMatch())
            volumes.push_back(volume.captured(1).toInt());
    }
    return volumes;
}

std::vector<int> SoundServer::streamNumbers() const
{
    std::vector<int> numbers;
    for (const QString &block : playbackStreams())
        numbers.push_back(block.section('\n', 0, 0).trimmed().toInt());
    return numbers;
}

// The recorder writes to a file rather than a pipe: a test may keep the thread that would read a
// pipe busy for a while, and a recorder left waiting on a full pipe would lose sound and shift the
// recording's timeline.
bool SoundServer::startRecording(const QString &outputName)
{
    if (recorder_.state() != QProcess::NotRunning)
        stopRecording(); // left over from a test that failed half way
    QFile::remove(recordingFile());
    {
        const std::lock_guard guard(progressLock_);
        progress_.clear();
    }
    recorder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder_.setStandardOutputFile(recordingFile());
    stopsWithThisProcess(recorder_);
    recorder_.start("parec", QStringList{"--device=" + outputName + ".monitor", "--latency-msec=5",
                                         "--client-name=tivak-test-recorder"} +
                                 streamFormat());
    if (!recorder_.waitForStarted(startTimeout))
        return false;
    follower_ = std::jthread([this, file = recordingFile().toStdString()](std::stop_token stop) {
        followRecording(stop, file);
    });
    QDeadlineTimer deadline(startTimeout);
    while (!deadline.hasExpired() && recorder_.state() == QProcess::Running) {
        {
            const std::lock_guard guard(progressLock_);
            if (!progress_.empty())
                return true;
        }
        QThread::msleep(2);
    }
    return false;
}

// Each new length of the file is noted with the moment it was first seen.
void SoundServer::followRecording(const std::stop_token &stop, const std::string &file)
{
    std::size_t samples = 0;
    while (!stop.stop_requested()) {
        const auto now = std::chrono::steady_clock::now();
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(file, error);
        if (!error && bytes / sizeof(float) > samples) {
            samples = std::size_t(bytes / sizeof(float));
            const std::lock_guard guard(progressLock_);
            progress_.push_back({now, samples});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

SoundRecording SoundServer::stopRecording()
{
    test::stop(recorder_);
    follower_ = {};
    return recordedSoFar();
}

SoundRecording SoundServer::recordedSoFar() const
{
    QFile file(recordingFile());
    const QByteArray recorded = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    std::vector<float> samples(std::size_t(recorded.size() / bytesPerSample));
    if (!samples.empty())
        std::memcpy(samples.data(), recorded.constData(), samples.size() * sizeof(float));
    const std::lock_guard guard(progressLock_);
    return SoundRecording(std::move(samples), progress_);
}

// Looked at ten times a second: each look reads the whole recording.
bool SoundServer::waitUntilRecorded(const std::function<bool(const SoundRecording &)> &check,
                                    int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!check(recordedSoFar())) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

bool SoundServer::waitForSilence(int timeoutMs)
{
    constexpr double moment = 0.2;
    if (!startRecording())
        return false;
    const bool silent = waitUntilRecorded(
        [](const SoundRecording &sound) {
            return sound.duration() > moment &&
                   sound.levelDb(sound.duration() - moment, sound.duration()) <
                       SoundRecording::silenceDb;
        },
        timeoutMs);
    stopRecording();
    return silent;
}

QString SoundServer::recordingFile() const
{
    return folder_.filePath("recording.raw");
}

} // namespace tivak::test
