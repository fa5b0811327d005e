// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_playback.h"

#include "mf_async_callback.h"
#include "mf_names.h"
#include "playback_log.h"

#include <QString>
#include <algorithm>
#include <audioclient.h>
#include <mfapi.h>
#include <mferror.h>
#include <mmdeviceapi.h>

namespace tivak {

namespace {

using namespace std::chrono_literals;

// Waits between attempts to reach a lost output: soon at first, then less and less often.
constexpr std::chrono::milliseconds firstRetry = 500ms;
constexpr std::chrono::milliseconds longestRetry = 8000ms;

// The audio renderer's events that say it is gone: its device was removed, its format changed,
// the audio service stopped, the session was disconnected from a remote desktop, or another
// program took the device for itself.
bool losesOutput(MediaEventType type)
{
    switch (type) {
    case MEAudioSessionDeviceRemoved:
    case MEAudioSessionFormatChanged:
    case MEAudioSessionServerShutdown:
    case MEAudioSessionDisconnected:
    case MEAudioSessionExclusiveModeOverride:
        return true;
    default:
        return false;
    }
}

// The failures that mean no sound device can be had now, rather than a file that cannot be
// played: the device was invalidated or is in another program's exclusive use, the audio service
// does not run, the endpoint cannot be made, or there is no playback device at all.
bool losesOutput(HRESULT status)
{
    switch (status) {
    case AUDCLNT_E_DEVICE_INVALIDATED:
    case AUDCLNT_E_RESOURCES_INVALIDATED:
    case AUDCLNT_E_SERVICE_NOT_RUNNING:
    case AUDCLNT_E_ENDPOINT_CREATE_FAILED:
    case AUDCLNT_E_DEVICE_IN_USE:
    case MF_E_NO_AUDIO_PLAYBACK_DEVICE:
    case MF_E_AUDIO_PLAYBACK_DEVICE_IN_USE:
    case MF_E_AUDIO_PLAYBACK_DEVICE_INVALIDATED:
    case MF_E_AUDIO_SERVICE_NOT_RUNNING:
        return true;
    default:
        return status == E_NOTFOUND;
    }
}

std::string eventText(MediaEventType type, HRESULT status)
{
    return SUCCEEDED(status) ? mfEventName(type) : mfEventName(type) + ' ' + mfResultText(status);
}

} // namespace

// The completion of an open. Whoever takes it ends the open; when nobody does, because the player
// has gone or the completion was dropped, it ends the open itself and shuts the source down, so
// that no file is left open behind the player.
class MfPlayback::OpenResult
{
public:
    OpenResult(ComPtr<IMFSourceResolver> resolver, ComPtr<IMFAsyncResult> result)
        : resolver_(std::move(resolver)), result_(std::move(result))
    {}
    ~OpenResult()
    {
        if (const ComPtr<IMFMediaSource> source = take(); source)
            source->Shutdown();
    }
    OpenResult(const OpenResult &) = delete;
    OpenResult &operator=(const OpenResult &) = delete;

    // The source opened, or none, with the reason in status().
    ComPtr<IMFMediaSource> take()
    {
        ComPtr<IMFMediaSource> source;
        if (!result_)
            return source;
        MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
        ComPtr<IUnknown> object;
        status_ = resolver_->EndCreateObjectFromURL(result_.Get(), &type, &object);
        if (SUCCEEDED(status_) && object && FAILED(object.As(&source)))
            status_ = E_NOINTERFACE;
        result_.Reset();
        return source;
    }
    HRESULT status() const { return status_; }

private:
    ComPtr<IMFSourceResolver> resolver_;
    ComPtr<IMFAsyncResult> result_;
    std::shared_ptr<std::atomic<int>> opensUnderWay_;
    HRESULT status_ = E_FAIL;
};

MfPlayback::MfPlayback(const PlayerProfile &profile, std::string name,
                       std::shared_ptr<MfMailbox> mailbox,
                       std::shared_ptr<std::atomic<int>> opensUnderWay)
    : name_(std::move(name)), mailbox_(std::move(mailbox)),
      opensUnderWay_(std::move(opensUnderWay)),
      volume_(profile.mute ? 0.0f : float(profile.volume) / 100.0f),
      playCount_(std::max(1, profile.playCount)), autoStart_(profile.autoStart),
      retryDelay_(firstRetry)
{
    if (const HRESULT status = MFCreateSourceResolver(&resolver_); FAILED(status))
        qCDebug(lcPlayback, "%s: no source resolver (%s): no sound", name_.c_str(),
                mfResultText(status).c_str());
}

MfPlayback::~MfPlayback()
{
    cancelOpen();
    shutDown(media_);
    for (Media &media : closing_)
        shutDown(media);
}

// A fresh session for every play, even of the path already open: its audio renderer goes to
// whatever device is the default now.
void MfPlayback::play(const std::wstring &path)
{
    close();
    retryAt_.reset();
    retryDelay_ = firstRetry;
    playsDone_ = 0;
    path_ = path;
    openWanted_ = true;
    if (!opening_)
        beginOpen();
}

void MfPlayback::stop()
{
    openWanted_ = false;
    retryAt_.reset();
    close();
}

void MfPlayback::quit()
{
    quitting_ = true;
    openWanted_ = false;
    retryAt_.reset();
    cancelOpen();
    close();
}

void MfPlayback::retryIfDue()
{
    if (!retryAt_ || Clock::now() < *retryAt_)
        return;
    retryAt_.reset();
    qCDebug(lcPlayback, "%s", describe("opening it again").c_str());
    openWanted_ = true;
    if (!opening_)
        beginOpen();
}

// One open at a time: an open cannot be relied on to stop when it is cancelled, so opens asked
// for faster than they finish would pile up. The latest path waits for the open under way.
void MfPlayback::beginOpen()
{
    if (!resolver_)
        return;
    const std::weak_ptr<MfMailbox> mailbox = mailbox_;
    const auto opened =
        MfAsyncCallback::make([mailbox, resolver = resolver_](IMFAsyncResult *result) {
            auto completion = std::make_shared<OpenResult>(resolver, result);
            if (const auto box = mailbox.lock())
                box->post([completion](MfPlayback &playback) { playback.onOpened(*completion); });
        });
    // Any file, whatever its name says: the content tells the resolver what it is.
    const DWORD flags = MF_RESOLUTION_MEDIASOURCE | MF_RESOLUTION_READ |
                        MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE;
    const HRESULT status = resolver_->BeginCreateObjectFromURL(
        path_.c_str(), flags, nullptr, &pendingOpen_, opened.Get(), nullptr);
    opening_ = SUCCEEDED(status);
    if (opening_) {
        openingPath_ = path_;
        return;
    }
    openWanted_ = false;
    qCDebug(lcPlayback, "%s", describe("cannot be opened: " + mfResultText(status)).c_str());
}

void MfPlayback::cancelOpen()
{
    if (pendingOpen_ && resolver_)
        resolver_->CancelObjectCreation(pendingOpen_.Get());
    pendingOpen_.Reset();
}

void MfPlayback::onOpened(OpenResult &opened)
{
    if (openCompletionsLost_)
        return; // as if it had never come
    opening_ = false;
    pendingOpen_.Reset();
    const ComPtr<IMFMediaSource> source = opened.take();
    if (!openWanted_ || openingPath_ != path_) {
        if (source)
            source->Shutdown(); // opened for a play that has since been dropped
        if (openWanted_)
            beginOpen(); // the path asked for since
        return;
    }
    openWanted_ = false;
    const HRESULT status = source ? prepare(source) : opened.status();
    if (FAILED(status)) {
        if (source)
            source->Shutdown();
        // Missing or unplayable: silent until the next play.
        qCDebug(lcPlayback, "%s", describe("cannot be played: " + mfResultText(status)).c_str());
        path_.clear();
        return;
    }
    qCDebug(lcPlayback, "%s", describe("opened").c_str());
}

// A session of its own for the media, with a topology that plays its sound.
HRESULT MfPlayback::prepare(const ComPtr<IMFMediaSource> &source)
{
    Media media{nullptr, source};
    ComPtr<IMFPresentationDescriptor> presentation;
    if (const HRESULT status = source->CreatePresentationDescriptor(&presentation); FAILED(status))
        return status;
    const ComPtr<IMFTopology> topology = soundTopology(source.Get(), presentation.Get());
    if (!topology)
        return MF_E_TOPO_UNSUPPORTED; // no sound stream, or none that can be connected
    if (const HRESULT status = MFCreateMediaSession(nullptr, &media.session); FAILED(status))
        return status;
    listen(media.session.Get());
    if (const HRESULT status = media.session->SetTopology(0, topology.Get()); FAILED(status)) {
        media.session->Shutdown();
        return status;
    }
    media_ = std::move(media);
    ready_ = false;
    wanted_ = autoStart_;
    sounding_ = false;
    volumeSet_ = false;
    return S_OK;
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

void MfPlayback::injectEvent(MediaEventType type, HRESULT status)
{
    if (!media_.session) {
        qCDebug(lcPlayback, "%s: no session to send %s to", name_.c_str(),
                eventText(type, status).c_str());
        return;
    }
    onCurrentEvent(type, status, nullptr);
}

void MfPlayback::onCurrentEvent(MediaEventType type, HRESULT status, IMFMediaEvent *event)
{
    if (losesOutput(type) || (FAILED(status) && losesOutput(status))) {
        outputLost(eventText(type, status));
        return;
    }
    if (FAILED(status) || type == MEError) {
        fail(eventText(type, status));
        return;
    }
    switch (type) {
    case MESessionTopologyStatus: {
        UINT32 topologyStatus = 0;
        if (event)
            event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus);
        if (topologyStatus == MF_TOPOSTATUS_READY && !ready_) {
            ready_ = true;
            applyVolume(); // before the first sample is heard, where the renderer allows it
            if (wanted_)
                start();
        }
        break;
    }
    case MESessionStarted:
        retryDelay_ = firstRetry; // the output works
        if (!volumeSet_)
            applyVolume();
        break;
    case MESessionEnded:
        if (!sounding_)
            break;
        if (++playsDone_ < playCount_) {
            start();
            break;
        }
        qCDebug(lcPlayback, "%s",
                describe("played " + std::to_string(playsDone_) + " times").c_str());
        close(); // and with it the file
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

// The volume of this player's own stream, so that each player keeps its own. The renderer may not
// offer it yet when the topology is ready; the session's start tries again.
void MfPlayback::applyVolume()
{
    ComPtr<IMFAudioStreamVolume> volume;
    UINT32 channels = 0;
    HRESULT status = S_OK;
    if (volumeLookupsToFail_ > 0) {
        --volumeLookupsToFail_;
        status = MF_E_UNSUPPORTED_SERVICE;
    } else {
        status =
            MFGetService(media_.session.Get(), MR_STREAM_VOLUME_SERVICE, IID_PPV_ARGS(&volume));
    }
    if (SUCCEEDED(status))
        status = volume->GetChannelCount(&channels);
    if (SUCCEEDED(status) && channels == 0)
        status = MF_E_INVALIDREQUEST;
    if (SUCCEEDED(status)) {
        const std::vector<float> levels(channels, volume_);
        status = volume->SetAllVolumes(channels, levels.data());
    }
    volumeSet_ = SUCCEEDED(status);
    if (!volumeSet_)
        qCDebug(lcPlayback, "%s",
                describe("no stream volume yet (" + mfResultText(status) + ")").c_str());
}

void MfPlayback::start()
{
    PROPVARIANT beginning;
    PropVariantInit(&beginning);
    beginning.vt = VT_I8;
    beginning.hVal.QuadPart = 0;
    if (const HRESULT status = media_.session->Start(&GUID_NULL, &beginning); FAILED(status)) {
        const std::string why = "Start " + mfResultText(status);
        if (losesOutput(status))
            outputLost(why);
        else
            fail(why);
        return;
    }
    sounding_ = true;
}

void MfPlayback::fail(const std::string &why)
{
    qCDebug(lcPlayback, "%s", describe("cannot be played: " + why).c_str());
    close();
    path_.clear();
}

// Only a media played again and again comes back: a clip played once is for the moment it was
// asked for, and the reader asks again.
void MfPlayback::outputLost(const std::string &why)
{
    qCDebug(lcPlayback, "%s", describe("lost its sound output: " + why).c_str());
    close();
    if (playCount_ <= 1 || playsDone_ >= playCount_ || path_.empty())
        return;
    qCDebug(lcPlayback, "%s: trying the output again in %lld ms", name_.c_str(),
            static_cast<long long>(retryDelay_.count()));
    retryAt_ = Clock::now() + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, longestRetry);
}

// Closes the current media; the session reports when it is closed, and is shut down then.
void MfPlayback::close()
{
    ready_ = wanted_ = sounding_ = false;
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

// "name: path: what", as the log says it.
std::string MfPlayback::describe(const std::string &what) const
{
    return name_ + ": " + QString::fromStdWString(path_).toStdString() + ": " + what;
}

} // namespace tivak
