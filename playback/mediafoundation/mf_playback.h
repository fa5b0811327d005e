// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mf_mailbox.h"
#include "player_profile.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mfidl.h>
#include <optional>
#include <string>
#include <vector>
#include <wrl/client.h>

namespace tivak {

// One player's media, on Media Foundation's Media Session: opens a path with the asynchronous
// source resolver, plays its first sound stream through the audio renderer at the profile's
// volume, playCount times in a row. It lives on the player's own thread: every call and every
// completion reaches it there, through the mailbox, so none of its calls waits for media.
//
// Every play opens the file afresh in a session of its own, whose audio renderer is made for the
// device that is the default at that moment: a play follows the reader's current output. The
// file is closed once its plays are over, so that recordings can be replaced while the book runs.
//
// A file that is missing or cannot be played leaves the player silent until the next play. When
// the sound output is lost instead (the device unplugged or taken by another program, its format
// changed, Windows' audio service stopped), a media with plays left is opened again after a
// while, waiting longer each time up to a limit, until a device is there; a clip played once is
// simply over, and plays again when the reader asks.
class MfPlayback
{
public:
    using Clock = MfMailbox::Clock;

    // Counts its opens in opensUnderWay until their completion has been dealt with.
    MfPlayback(const PlayerProfile &profile, std::string name, std::shared_ptr<MfMailbox> mailbox,
               std::shared_ptr<std::atomic<int>> opensUnderWay);
    ~MfPlayback();

    MfPlayback(const MfPlayback &) = delete;
    MfPlayback &operator=(const MfPlayback &) = delete;

    // Drops whatever was playing or opening and plays the path from its beginning.
    void play(const std::wstring &path);
    // Silences and closes the media.
    void stop();
    // Closes the media; finished() once it is closed. An open under way is cancelled and not
    // waited for: its completion may never come.
    void quit();
    bool quitting() const { return quitting_; }
    bool finished() const { return quitting_ && closing_.empty(); }

    // When the lost output is to be tried again, if it is; retryIfDue() does it once it is time.
    std::optional<Clock::time_point> retryAt() const { return retryAt_; }
    void retryIfDue();

    // What Windows does and Wine does not, for the tests that run the player under Wine: an event
    // handled as if the current session had sent it, the stream volume service missing at its
    // next lookup, and opens whose completion never comes.
    void injectEvent(MediaEventType type, HRESULT status);
    void failNextVolumeLookup() { volumeLookupsToFail_ = 1; }
    void loseOpenCompletions() { openCompletionsLost_ = true; }

private:
    template <typename T> using ComPtr = Microsoft::WRL::ComPtr<T>;
    struct Media
    {
        ComPtr<IMFMediaSession> session;
        ComPtr<IMFMediaSource> source;
    };
    class OpenResult;

    void beginOpen();
    void cancelOpen();
    void onOpened(OpenResult &opened);
    HRESULT prepare(const ComPtr<IMFMediaSource> &source);
    static ComPtr<IMFTopology> soundTopology(IMFMediaSource *source,
                                             IMFPresentationDescriptor *presentation);
    void listen(IMFMediaSession *session);
    void onEvent(const ComPtr<IMFMediaSession> &session, IMFAsyncResult *result);
    void onCurrentEvent(MediaEventType type, HRESULT status, IMFMediaEvent *event);
    void onClosingEvent(IMFMediaSession *session, MediaEventType type);
    void applyVolume();
    void start();
    void fail(const std::string &why);
    void outputLost(const std::string &why);
    void close();
    static void shutDown(Media &media);
    std::string describe(const std::string &what) const;

    std::string name_;
    std::shared_ptr<MfMailbox> mailbox_;
    std::shared_ptr<std::atomic<int>> opensUnderWay_;
    float volume_;
    int playCount_;
    bool autoStart_;

    ComPtr<IMFSourceResolver> resolver_;
    ComPtr<IUnknown> pendingOpen_; // cancels the open under way
    bool opening_ = false;         // an open is under way...
    std::wstring openingPath_;     // ...of this path
    bool openWanted_ = false;      // path_ is to be opened and played

    std::wstring path_; // what media_ holds, or what is to be opened
    Media media_;
    bool ready_ = false;     // its topology is resolved, so it can start
    bool wanted_ = false;    // to start once ready
    bool sounding_ = false;  // started and neither stopped nor played out
    bool volumeSet_ = false; // on this session's stream
    int playsDone_ = 0;
    std::vector<Media> closing_; // closed and waiting for the session to say so
    bool quitting_ = false;

    std::optional<Clock::time_point> retryAt_;
    std::chrono::milliseconds retryDelay_;

    int volumeLookupsToFail_ = 0;
    bool openCompletionsLost_ = false;
};

} // namespace tivak
