// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <mfobjects.h>
#include <optional>
#include <string>
#include <string_view>

namespace tivak {

// Media Foundation's events and results as the playback log writes them, so that whoever reads it
// can look them up: an event by its name, a result in hex with its name where it is one the
// players meet ("0x88890004 AUDCLNT_E_DEVICE_INVALIDATED").
std::string mfEventName(MediaEventType type);
std::optional<MediaEventType> mfEventType(std::string_view name);
std::string mfResultText(HRESULT result);

} // namespace tivak
