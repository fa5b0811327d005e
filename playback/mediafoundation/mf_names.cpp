// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_names.h"

#include <array>
#include <audioclient.h>
#include <cstdio>
#include <mferror.h>
#include <mmdeviceapi.h>
#include <utility>

namespace tivak {

namespace {

#define TIVAK_NAMED(value)                                                                         \
    std::pair                                                                                      \
    {                                                                                              \
        value, std::string_view(#value)                                                            \
    }

// The events a player's session sends, and those of its audio renderer.
constexpr std::array events{
    TIVAK_NAMED(MEError),
    TIVAK_NAMED(MESessionTopologySet),
    TIVAK_NAMED(MESessionTopologyStatus),
    TIVAK_NAMED(MESessionStarted),
    TIVAK_NAMED(MESessionStopped),
    TIVAK_NAMED(MESessionClosed),
    TIVAK_NAMED(MESessionEnded),
    TIVAK_NAMED(MESessionCapabilitiesChanged),
    TIVAK_NAMED(MEEndOfPresentation),
    TIVAK_NAMED(MEAudioSessionVolumeChanged),
    TIVAK_NAMED(MEAudioSessionDeviceRemoved),
    TIVAK_NAMED(MEAudioSessionServerShutdown),
    TIVAK_NAMED(MEAudioSessionFormatChanged),
    TIVAK_NAMED(MEAudioSessionDisconnected),
    TIVAK_NAMED(MEAudioSessionExclusiveModeOverride),
};

// The results that say why a player is silent: a lost or missing sound output, a file that cannot
// be opened or decoded, a call cut short.
const std::array results{
    TIVAK_NAMED(AUDCLNT_E_DEVICE_INVALIDATED),
    TIVAK_NAMED(AUDCLNT_E_RESOURCES_INVALIDATED),
    TIVAK_NAMED(AUDCLNT_E_SERVICE_NOT_RUNNING),
    TIVAK_NAMED(AUDCLNT_E_ENDPOINT_CREATE_FAILED),
    TIVAK_NAMED(AUDCLNT_E_DEVICE_IN_USE),
    TIVAK_NAMED(AUDCLNT_E_UNSUPPORTED_FORMAT),
    TIVAK_NAMED(E_NOTFOUND),
    TIVAK_NAMED(MF_E_NO_AUDIO_PLAYBACK_DEVICE),
    TIVAK_NAMED(MF_E_AUDIO_PLAYBACK_DEVICE_IN_USE),
    TIVAK_NAMED(MF_E_AUDIO_PLAYBACK_DEVICE_INVALIDATED),
    TIVAK_NAMED(MF_E_AUDIO_SERVICE_NOT_RUNNING),
    TIVAK_NAMED(MF_E_STREAMSINK_REMOVED),
    TIVAK_NAMED(MF_E_UNSUPPORTED_SERVICE),
    TIVAK_NAMED(MF_E_UNSUPPORTED_BYTESTREAM_TYPE),
    TIVAK_NAMED(MF_E_UNSUPPORTED_FORMAT),
    TIVAK_NAMED(MF_E_INVALID_FORMAT),
    TIVAK_NAMED(MF_E_INVALIDMEDIATYPE),
    TIVAK_NAMED(MF_E_TOPO_CODEC_NOT_FOUND),
    TIVAK_NAMED(MF_E_TOPO_UNSUPPORTED),
    TIVAK_NAMED(MF_E_CANNOT_PARSE_BYTESTREAM),
    TIVAK_NAMED(MF_E_OPERATION_CANCELLED),
    TIVAK_NAMED(MF_E_SHUTDOWN),
    TIVAK_NAMED(MF_E_INVALIDREQUEST),
    TIVAK_NAMED(E_ABORT),
    TIVAK_NAMED(E_FAIL),
    TIVAK_NAMED(E_INVALIDARG),
    TIVAK_NAMED(E_NOTIMPL),
    TIVAK_NAMED(E_NOINTERFACE),
    TIVAK_NAMED(E_OUTOFMEMORY),
    TIVAK_NAMED(E_ACCESSDENIED),
    std::pair{HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
              std::string_view("HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)")},
    std::pair{HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
              std::string_view("HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)")},
    std::pair{HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
              std::string_view("HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)")},
};

#undef TIVAK_NAMED

} // namespace

std::string mfEventName(MediaEventType type)
{
    for (const auto &[value, name] : events) {
        if (MediaEventType(value) == type)
            return std::string(name);
    }
    return "event " + std::to_string(type);
}

std::optional<MediaEventType> mfEventType(std::string_view name)
{
    for (const auto &[value, known] : events) {
        if (known == name)
            return MediaEventType(value);
    }
    return std::nullopt;
}

std::string mfResultText(HRESULT result)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    for (const auto &[value, name] : results) {
        if (value == result)
            return std::string(hex) + ' ' + std::string(name);
    }
    return hex;
}

} // namespace tivak
