// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tivak::recorder {

// FFmpeg writes its own complaints about broken files to standard error, for the whole process.
// A program that reports problems in its own words calls this once, at its start.
void silenceFfmpegLog();

} // namespace tivak::recorder
