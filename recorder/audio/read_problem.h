// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tivak::recorder {

// Why the sound of a file could not be had.
enum class ReadProblem
{
    None,
    CannotOpen, // missing, unreadable or a folder
    Empty,      // no bytes, or no sound in it
    NotAudio,   // not a media file that FFmpeg knows, or one without sound
    NoDecoder,  // sound in a coding that this build cannot decode
    Damaged,    // the file or its sound is broken part way
    Truncated,  // shorter than its own header says: cut off, as by an interrupted copy
};

} // namespace tivak::recorder
