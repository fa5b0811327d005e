// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_measurer.h"

namespace tivak::recorder {

// Measures clips with the recorder's audio core (FFmpeg and libebur128), as the recorder makes
// them.
class AudioCoreMeasurer final : public ClipMeasurer
{
public:
    ClipFacts measure(const QString &file) const override;
    ClipFacts measure(const QByteArray &bytes) const override;
};

} // namespace tivak::recorder
