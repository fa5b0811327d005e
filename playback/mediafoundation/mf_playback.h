// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mf_mailbox.h"
#include "player_profile.h"

#include <memory>
#include <mfidl.h>
#include <string>
#include <vector>
#include <wrl/client.h>

namespace tivak {

// One player's media, on a Media Foundation Media Session: opens a path with the asynchronous
// source resolver, plays its first sound stream through the audio renderer at the profile's
// volume, playCount times in a row, and restarts it from the beginning when asked again. Failures
// of any kind leave it silent. It lives on the player's own thread: every call and every
// completion reaches it there, through the mailbox, so none of its calls waits for media.
class MfPlayback
{
public:
    MfPlayback(const PlayerProfile &profile, std::shared_ptr<MfMailbox> mailbox);
    ~MfPlayback();

    MfPlayback(const MfPlayback &) = delete;
    MfPlayback &operator=(const MfPlayback &) = delete;

    // Drops whatever was playing or opening and plays the path from its beginning. The media
    // already open is started over when the path is the same.
    void play(const std::wstring &path);
    // Silences the media; the same path played again starts over.
    void stop();
    // Closes the media; finished() once it is closed and no open is under way.
    void quit();
    bool quitting() const { return quitting_; }
    bool finished() const { return quitting_ && closing_.empty() && !opening_; }

private:
    template <typename T> using ComPtr = Microsoft::WRL::ComPtr<T>;
    struct Media
    {
        ComPtr<IMFMediaSession> session;
        ComPtr<IMFMediaSource> source;
    };

    void beginOpen();
    void cancelOpen();
    void onOpened(IMFAsyncResult *result);
    bool prepare(const ComPtr<IMFMediaSource> &source);
    static ComPtr<IMFTopology> soundTopology(IMFMediaSource *source,
                                             IMFPresentationDescriptor *presentation);
    void listen(IMFMediaSession *session);
    void onEvent(const ComPtr<IMFMediaSession> &session, IMFAsyncResult *result);
    void onCurrentEvent(MediaEventType type, HRESULT status, IMFMediaEvent *event);
    void onClosingEvent(IMFMediaSession *session, MediaEventType type);
    void applyVolume();
    void start();
    void fail();
    void close();
    static void shutDown(Media &media);

    std::shared_ptr<MfMailbox> mailbox_;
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
    bool ready_ = false;    // its topology is resolved, so it can start
    bool wanted_ = false;   // to start once ready
    bool sounding_ = false; // started and neither stopped nor played out
    int startsPending_ = 0; // starts asked for and not yet reported: an end before is stale
    int playsDone_ = 0;
    std::vector<Media> closing_; // closed and waiting for the session to say so
    bool quitting_ = false;
};

} // namespace tivak
