// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tivak {

// Chooses the window system before the application starts one. On a Wayland session that also
// offers X11 (XWayland), the book's windows go to X11, where they are placed as the book places
// them; a Wayland compositor places new windows itself, pages at random or over the start screen's
// menu. Wayland remains the fallback. A platform the user chose (QT_QPA_PLATFORM, -platform) is
// kept, and elsewhere Qt chooses as usual.
void chooseWindowSystem(int argc, char *argv[]);

} // namespace tivak
