// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives one Media Foundation player of the book from the command line, so that a test can run it
// under Wine and listen to it:
//   tivak-mf-probe intro|page STEP...
// A step is play:PATH (set the URL), stop, wait:MS, or end (the player and Media Foundation go at
// once, as when the program ends). Each call prints how long it took, in microseconds. A step "-"
// reads the steps that follow from standard input, one a line, so that a test can time each step
// by what it hears.
//
// Three more steps do to the player what Windows does and Wine does not:
//   event:TYPE[:HRESULT]    the player's session sends the event (MEAudioSessionDeviceRemoved, or
//                           MEError:0x88890004), as the audio renderer does when it loses its
//                           device
//   no-volume-service-once  the next lookup of the stream volume finds none
//   lose-open-completions   opens never report back, as a cancelled one may not
#include "media_player.h"
#include "mf_media_player.h"
#include "mf_names.h"
#include "mf_playback.h"
#include "mf_player_factory.h"
#include "player_profile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

using namespace tivak;
using Clock = std::chrono::steady_clock;

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: tivak-mf-probe intro|page [play:PATH|stop|wait:MS|end|event:TYPE[:HRESULT]|"
            "no-volume-service-once|lose-open-completions]...\n");
        return 2;
    }
    const PlayerProfile &profile =
        std::string_view(argv[1]) == "intro" ? IntroProfile : PageProfile;
    std::optional<PlayerFactory> factory = mfPlayerFactory();
    std::unique_ptr<MediaPlayer> player = (*factory)(profile, "WindowsMediaPlayer1");
    const auto reach = [&player](MfMailbox::Task task) {
        if (auto *mf = dynamic_cast<MfMediaPlayer *>(player.get()))
            mf->reachPlayback(std::move(task));
    };
    int argument = 2;
    bool fromInput = false;
    const auto nextStep = [&]() -> std::optional<std::string> {
        char line[4096];
        while (!fromInput && argument < argc) {
            const std::string step = argv[argument++];
            if (step != "-")
                return step;
            fromInput = true;
        }
        if (fromInput && std::fgets(line, sizeof line, stdin))
            return std::string(line, std::strcspn(line, "\r\n"));
        return std::nullopt;
    };
    while (const std::optional<std::string> next = nextStep()) {
        const std::string_view step = *next;
        if (step.starts_with("wait:")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(step.data() + 5)));
            continue;
        }
        const auto began = Clock::now();
        if (step.starts_with("play:") && player)
            player->setURL(std::string(step.substr(5)));
        else if (step == "stop" && player)
            player->stop();
        else if (step.starts_with("event:")) {
            const std::string_view event = step.substr(6);
            const std::size_t colon = event.find(':');
            const auto type = mfEventType(event.substr(0, colon));
            const auto status =
                colon == event.npos
                    ? S_OK
                    : HRESULT(std::strtoul(step.data() + 6 + colon + 1, nullptr, 16));
            if (!type) {
                std::fprintf(stderr, "unknown event %.*s\n", int(event.size()), event.data());
                return 2;
            }
            reach([type = *type, status](MfPlayback &playback) {
                playback.injectEvent(type, status);
            });
        } else if (step == "no-volume-service-once")
            reach([](MfPlayback &playback) { playback.failNextVolumeLookup(); });
        else if (step == "lose-open-completions")
            reach([](MfPlayback &playback) { playback.loseOpenCompletions(); });
        else if (step == "end") {
            player.reset();
            factory.reset();
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
        std::printf("%.*s %lld\n", int(step.find(':') == step.npos ? step.size() : step.find(':')),
                    step.data(), static_cast<long long>(took.count()));
        std::fflush(stdout);
    }
    return 0;
}
