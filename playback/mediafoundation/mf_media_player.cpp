// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_media_player.h"

#include "mf_mailbox.h"
#include "mf_playback.h"
#include "playback_log.h"

#include <algorithm>
#include <objbase.h>
#include <optional>
#include <thread>
#include <windows.h>

namespace tivak {

namespace {

// How long a player that is going away waits for its media to close before it shuts it down.
constexpr std::chrono::milliseconds closingPatience{1500};

std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(std::max(size, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), size);
    return text;
}

// The next moment the player's thread has to wake without a task: the end of its patience when
// it is going, or the next try of a lost output.
std::optional<MfMailbox::Clock::time_point> earliest(std::optional<MfMailbox::Clock::time_point> a,
                                                     std::optional<MfMailbox::Clock::time_point> b)
{
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

// The player's thread: carries out what the mailbox brings until the player has gone and its
// media is closed.
void runPlayer(PlayerProfile profile, std::string name, std::shared_ptr<MfMailbox> mailbox,
               std::shared_ptr<PlayerThreads> threads, std::shared_ptr<std::atomic<int>> opens)
{
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    {
        MfPlayback playback(profile, std::move(name), mailbox, std::move(opens));
        std::optional<MfMailbox::Clock::time_point> patience;
        while (!playback.finished()) {
            if (playback.quitting() && !patience)
                patience = MfMailbox::Clock::now() + closingPatience;
            if (MfMailbox::Task task = mailbox->take(earliest(patience, playback.retryAt()))) {
                task(playback);
                continue;
            }
            if (playback.quitting())
                break; // out of patience
            playback.retryIfDue();
        }
        mailbox->close();
    }
    if (com)
        CoUninitialize();
    threads->ended();
}

} // namespace

MfMediaPlayer::MfMediaPlayer(const PlayerProfile &profile, std::string name,
                             std::shared_ptr<const MfRuntime> runtime)
    : mailbox_(std::make_shared<MfMailbox>()), runtime_(std::move(runtime))
{
    if (!runtime_->isRunning()) {
        qCDebug(lcPlayback, "%s: Media Foundation did not start: no sound", name.c_str());
        mailbox_->close();
        return;
    }
    try {
        std::thread(runPlayer, profile, name, mailbox_, runtime_->threads(),
                    runtime_->opensUnderWay())
            .detach();
        running_ = true;
    } catch (const std::system_error &error) {
        qCDebug(lcPlayback, "%s: no thread for the player (%s): no sound", name.c_str(),
                error.what());
        mailbox_->close();
    }
}

MfMediaPlayer::~MfMediaPlayer()
{
    if (!running_)
        return;
    runtime_->threads()->ending();
    mailbox_->post([](MfPlayback &playback) { playback.quit(); });
}

void MfMediaPlayer::setURL(const std::string &url)
{
    mailbox_->post([path = wide(url)](MfPlayback &playback) { playback.play(path); });
}

void MfMediaPlayer::stop()
{
    mailbox_->post([](MfPlayback &playback) { playback.stop(); });
}

void MfMediaPlayer::reachPlayback(MfMailbox::Task task)
{
    mailbox_->post(std::move(task));
}

} // namespace tivak
