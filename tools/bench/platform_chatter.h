// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tivak::bench {

// Qt's offscreen platform says at every page turn that it cannot raise windows; that is not news.
// From now on, only Qt's critical and fatal messages are printed.
void dropPlatformChatter();

} // namespace tivak::bench
