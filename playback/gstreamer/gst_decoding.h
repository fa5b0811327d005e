// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gst/gst.h>

// What a player decodes: its sound, and nothing else. The players are hidden, so a picture track
// (the intro has one) is never decoded: decoding stops where the container hands out the coded
// pictures, which go nowhere. No video decoder, video output or graphics library is ever loaded
// (asked to decode pictures, playbin would try the system's video outputs one by one, some of
// which crash where there is no screen of their kind).
//
// AAC is decoded by faad where it is installed: it is far lighter than libav's decoder and the
// hundred libraries libav brings along, which stays as the fallback. faad as GStreamer plugs it
// needs two corrections to sound as the recording does:
// - It swallows the first frame it decodes after each start and seek and then stamps each decoded
//   frame with the time of the frame before it: every play would lose its first 23 ms and come a
//   frame early. Each coded frame is stamped one frame later on its way in.
// - It decodes a mono recording as two equal channels, which PipeWire mixes 3 dB louder than the
//   recording itself. The player's output holds the sound to the recording's own channel count.
namespace tivak::gst_decoding {

// Once GStreamer is initialised: faad ahead of every other AAC decoder, for the whole process.
void preferLightDecoders();

// Loads, once for the process, the plugins that playing a clip with faad takes, so that the first
// play finds them ready. Without faad nothing is loaded ahead: libav's hundred libraries would
// slow down everything else that is starting.
void loadClipPlugins();

// Makes the playbin keep to the sound, from its next play on. channels is a capsfilter at the
// input of the playbin's audio sink; it is set for each recording faad decodes, and is to be
// opened (caps unset) before each new media.
void decodeSoundOnly(GstElement *playbin, GstElement *channels);

} // namespace tivak::gst_decoding
