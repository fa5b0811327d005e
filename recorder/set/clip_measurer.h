// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_facts.h"

#include <QByteArray>
#include <QString>

namespace tivak::recorder {

// Measures an existing clip: decodes it whole. Safe to call from any thread, and slow (as slow as
// the disk and the decoder), so never called on the interface thread.
class ClipMeasurer
{
public:
    virtual ~ClipMeasurer() = default;

    virtual ClipFacts measure(const QString &file) const = 0;
    // The same for a clip already read into memory, so that what is measured is what is used.
    virtual ClipFacts measure(const QByteArray &bytes) const = 0;
};

} // namespace tivak::recorder
