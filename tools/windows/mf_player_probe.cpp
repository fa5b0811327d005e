// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives one Media Foundation player of the book from the command line, so that a test can run it
// under Wine and listen to it:
//   tivak-mf-probe intro|page STEP...
// A step is play:PATH (set the URL), stop, wait:MS, or end (the player and Media Foundation go at
// once, as when the program ends). Each call prints how long it took, in microseconds.
#include "media_player.h"
#include "mf_player_factory.h"
#include "player_profile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

using namespace tivak;
using Clock = std::chrono::steady_clock;

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tivak-mf-probe intro|page [play:PATH|stop|wait:MS|end]...\n");
        return 2;
    }
    const PlayerProfile &profile =
        std::string_view(argv[1]) == "intro" ? IntroProfile : PageProfile;
    std::optional<PlayerFactory> factory = mfPlayerFactory();
    std::unique_ptr<MediaPlayer> player = (*factory)(profile, "WindowsMediaPlayer1");
    for (int i = 2; i < argc; ++i) {
        const std::string_view step = argv[i];
        if (step.starts_with("wait:")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[i] + 5)));
            continue;
        }
        const auto began = Clock::now();
        if (step.starts_with("play:") && player)
            player->setURL(std::string(step.substr(5)));
        else if (step == "stop" && player)
            player->stop();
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
