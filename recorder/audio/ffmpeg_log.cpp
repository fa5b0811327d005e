// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tivak::recorder {

void silenceFfmpegLog()
{
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace tivak::recorder
