// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_playback.h"

#include "mf_async_callback.h"

#include <algorithm>
#include <mfapi.h>
#include <mferror.h>

namespace tivak {

MfPlayback::MfPlayback(const PlayerProfile &profile, std::shared_ptr<MfMailbox> mailbox)
    : mailbox_(std::move(mailbox)), volume_(profile.mute ? 0.0f : float(profile.volume) / 100.0f),
      playCount_(std::max(1, profile.playCount)), autoStart_(profile.autoStart)
{
    MFCreateSourceResolver(&resolver_);
}

MfPlayback::~MfPlayback()
{
    cancelOpen();
    shutDown(media_);
    for (Media &media : closing_)
        shutDown(media);
}

void MfPlayback::play(const std::wstring &path)
{
    playsDone_ = 0;
    if (media_.session && path == path_) {
        // The media is open already: from its beginning, without opening it again.
        wanted_ = autoStart_;
        if (ready_ && wanted_) {
            media_.session->Stop();
            start();
        }
        return;
    }
    close();
    path_ = path;
    openWanted_ = true;
    if (!opening_)
        beginOpen();
}

void MfPlayback::stop()
{
    openWanted_ = false;
    wanted_ = false;
    if (media_.session && sounding_)
        media_.session->Stop();
    sounding_ = false;
}

void MfPlayback::quit()
{
    quitting_ = true;
    openWanted_ = false;
    cancelOpen();
    close();
}

// One open at a time: an open cannot be relied on to stop when it is cancelled, so opens asked
// for faster than they finish would pile up. The latest path waits for the open under way.
void MfPlayback::beginOpen()
{
    if (!resolver_)
        return;
    const std::weak_ptr<MfMailbox> mailbox = mailbox_;
    const auto opened = MfAsyncCallback::make([mailbox](IMFAsyncResult *result) {
        if (const auto box = mailbox.lock())
            box->post([result = ComPtr<IMFAsyncResult>(result)](MfPlayback &playback) {
                playback.onOpened(result.Get());
            });
    });
    // Any file, whatever its name says: the content tells the resolver what it is.
    const DWORD flags = MF_RESOLUTION_MEDIASOURCE | MF_RESOLUTION_READ |
                        MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE;
    opening_ = SUCCEEDED(resolver_->BeginCreateObjectFromURL(path_.c_str(), flags, nullptr,
                                                             &pendingOpen_, opened.Get(), nullptr));
    if (opening_)
        openingPath_ = path_;
    else
        openWanted_ = false; // cannot be opened: silent
}

// Only when the player goes: an open still under way would hold the program up when it ends.
void MfPlayback::cancelOpen()
{
    if (pendingOpen_ && resolver_)
        resolver_->CancelObjectCreation(pendingOpen_.Get());
    pendingOpen_.Reset();
}

void MfPlayback::onOpened(IMFAsyncResult *result)
{
    opening_ = false;
    pendingOpen_.Reset();
    MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
    ComPtr<IUnknown> object;
    ComPtr<IMFMediaSource> source;
    if (SUCCEEDED(resolver_->EndCreateObjectFromURL(result, &type, &object)) && object)
        object.As(&source);
    if (!openWanted_ || openingPath_ != path_) {
        if (source)
            source->Shutdown(); // opened for a play that has since been dropped
        if (openWanted_)
            beginOpen(); // the path asked for since
        return;
    }
    openWanted_ = false;
    if (!source || !prepare(source)) {
        if (source)
            source->Shutdown();
        path_.clear(); // missing or unplayable: silent, and looked for anew next time
    }
}

// A session of its own for the media, with a topology that plays its sound.
bool MfPlayback::prepare(const ComPtr<IMFMediaSource> &source)
{
    Media media{nullptr, source};
    ComPtr<IMFPresentationDescriptor> presentation;
    if (FAILED(source->CreatePresentationDescriptor(&presentation)))
        return false;
    const ComPtr<IMFTopology> topology = soundTopology(source.Get(), presentation.Get());
    if (!topology || FAILED(MFCreateMediaSession(nullptr, &media.session)))
        return false;
    listen(media.session.Get());
    if (FAILED(media.session->SetTopology(0, topology.Get()))) {
        media.session->Shutdown();
        return false;
    }
    media_ = std::move(media);
    ready_ = false;
    wanted_ = autoStart_;
    sounding_ = false;
    startsPending_ = 0;
    playsDone_ = 0;
    return true;
}

// The media's first sound stream into the audio renderer; every other stream, video included, is
// left out, since the players are never seen.
MfPlayback::ComPtr<IMFTopology> MfPlayback::soundTopology(IMFMediaSource *source,
                                                          IMFPresentationDescriptor *presentation)
{
    ComPtr<IMFTopology> topology;
    if (FAILED(MFCreateTopology(&topology)))
        return nullptr;
    DWORD streams = 0;
    presentation->GetStreamDescriptorCount(&streams);
    bool connected = false;
    for (DWORD i = 0; i < streams; ++i) {
        BOOL selected = FALSE;
        ComPtr<IMFStreamDescriptor> stream;
        ComPtr<IMFMediaTypeHandler> handler;
        GUID major = GUID_NULL;
        if (connected || FAILED(presentation->GetStreamDescriptorByIndex(i, &selected, &stream)) ||
            FAILED(stream->GetMediaTypeHandler(&handler)) ||
            FAILED(handler->GetMajorType(&major)) || major != MFMediaType_Audio) {
            presentation->DeselectStream(i);
            continue;
        }
        ComPtr<IMFTopologyNode> input, output;
        ComPtr<IMFActivate> renderer;
        connected =
            SUCCEEDED(presentation->SelectStream(i)) &&
            SUCCEEDED(MFCreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, &input)) &&
            SUCCEEDED(input->SetUnknown(MF_TOPONODE_SOURCE, source)) &&
            SUCCEEDED(input->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, presentation)) &&
            SUCCEEDED(input->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream.Get())) &&
            SUCCEEDED(MFCreateAudioRendererActivate(&renderer)) &&
            SUCCEEDED(MFCreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, &output)) &&
            SUCCEEDED(output->SetObject(renderer.Get())) &&
            SUCCEEDED(topology->AddNode(input.Get())) &&
            SUCCEEDED(topology->AddNode(output.Get())) &&
            SUCCEEDED(input->ConnectOutput(0, output.Get(), 0));
        if (!connected)
            return nullptr;
    }
    return connected ? topology : nullptr;
}

void MfPlayback::listen(IMFMediaSession *session)
{
    const std::weak_ptr<MfMailbox> mailbox = mailbox_;
    const auto arrived = MfAsyncCallback::make(
        [mailbox, session = ComPtr<IMFMediaSession>(session)](IMFAsyncResult *result) {
            if (const auto box = mailbox.lock())
                box->post([session, result = ComPtr<IMFAsyncResult>(result)](MfPlayback &playback) {
                    playback.onEvent(session, result.Get());
                });
        });
    session->BeginGetEvent(arrived.Get(), nullptr);
}

void MfPlayback::onEvent(const ComPtr<IMFMediaSession> &session, IMFAsyncResult *result)
{
    ComPtr<IMFMediaEvent> event;
    if (FAILED(session->EndGetEvent(result, &event)))
        return; // shut down
    MediaEventType type = MEUnknown;
    HRESULT status = S_OK;
    event->GetType(&type);
    event->GetStatus(&status);
    if (session == media_.session)
        onCurrentEvent(type, status, event.Get());
    else
        onClosingEvent(session.Get(), type);
    if (type != MESessionClosed)
        listen(session.Get());
}

void MfPlayback::onCurrentEvent(MediaEventType type, HRESULT status, IMFMediaEvent *event)
{
    if (FAILED(status) || type == MEError) {
        fail();
        return;
    }
    switch (type) {
    case MESessionTopologyStatus: {
        UINT32 topologyStatus = 0;
        event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus);
        if (topologyStatus == MF_TOPOSTATUS_READY && !ready_) {
            ready_ = true;
            applyVolume(); // before the first sample is heard
            if (wanted_)
                start();
        }
        break;
    }
    case MESessionStarted:
        startsPending_ = std::max(0, startsPending_ - 1);
        break;
    case MESessionEnded:
        // An end reported before the latest start belongs to a play that was started over.
        if (!sounding_ || startsPending_ > 0)
            break;
        if (++playsDone_ < playCount_)
            start();
        else
            sounding_ = false;
        break;
    default:
        break;
    }
}

void MfPlayback::onClosingEvent(IMFMediaSession *session, MediaEventType type)
{
    if (type != MESessionClosed)
        return;
    const auto closed = std::find_if(closing_.begin(), closing_.end(), [session](const Media &m) {
        return m.session.Get() == session;
    });
    if (closed == closing_.end())
        return;
    shutDown(*closed);
    closing_.erase(closed);
}

// The volume of this player's own stream, so that each player keeps its own.
void MfPlayback::applyVolume()
{
    ComPtr<IMFAudioStreamVolume> volume;
    UINT32 channels = 0;
    if (FAILED(
            MFGetService(media_.session.Get(), MR_STREAM_VOLUME_SERVICE, IID_PPV_ARGS(&volume))) ||
        FAILED(volume->GetChannelCount(&channels)) || channels == 0)
        return;
    const std::vector<float> levels(channels, volume_);
    volume->SetAllVolumes(channels, levels.data());
}

void MfPlayback::start()
{
    PROPVARIANT beginning;
    PropVariantInit(&beginning);
    beginning.vt = VT_I8;
    beginning.hVal.QuadPart = 0;
    if (FAILED(media_.session->Start(&GUID_NULL, &beginning))) {
        fail();
        return;
    }
    ++startsPending_;
    sounding_ = true;
}

void MfPlayback::fail()
{
    close();
    path_.clear();
}

// Closes the current media; the session reports when it is closed, and is shut down then.
void MfPlayback::close()
{
    ready_ = wanted_ = sounding_ = false;
    startsPending_ = 0;
    if (!media_.session) {
        shutDown(media_);
        return;
    }
    if (SUCCEEDED(media_.session->Close()))
        closing_.push_back(std::move(media_));
    else
        shutDown(media_);
    media_ = {};
}

void MfPlayback::shutDown(Media &media)
{
    if (media.source)
        media.source->Shutdown();
    if (media.session)
        media.session->Shutdown();
    media = {};
}

} // namespace tivak
