// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What screen readers are told of the book beyond what Qt tells them: its windows as frames and
// dialogs, and the English descriptions of its menu items.
namespace tivak::accessibility {

// Makes Qt ask the book first for the accessible side of its screens and menu items. Idempotent.
void install();

} // namespace tivak::accessibility
