// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// Why the book is silent, for whoever looks after it: which path each player tried, what it found
// and why a file did not play or its sound did not reach the speakers. Off by default; switched
// on with QT_LOGGING_RULES="tivak.playback.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
