// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback_log.h"

// Debug messages only, so that a reader never sees any unless they are asked for.
Q_LOGGING_CATEGORY(lcPlayback, "tivak.playback", QtInfoMsg)
