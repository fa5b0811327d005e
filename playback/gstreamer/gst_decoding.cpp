// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_decoding.h"

#include <cstring>
#include <initializer_list>

namespace tivak::gst_decoding {

namespace {

constexpr const char *lightAacDecoder = "faad";

bool isPicture(const GstCaps *caps)
{
    if (gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return false;
    const gchar *media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    return g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/");
}

// Whether some demuxer takes these caps: then they are a container ("video/quicktime" is an MP4
// file, sound included), not coded pictures, and decoding goes on.
bool isContainer(GstCaps *caps)
{
    static GList *const demuxers =
        gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_MARGINAL);
    GList *takers = gst_element_factory_list_filter(demuxers, caps, GST_PAD_SINK, FALSE);
    const bool some = takers != nullptr;
    gst_plugin_feature_list_free(takers);
    return some;
}

// decodebin asks, for each new stream, whether to look for an element to take it: a stream of
// coded pictures is handed out as it is.
gboolean onAutoplugContinue(GstElement *, GstPad *, GstCaps *caps, gpointer)
{
    return !isPicture(caps) || isContainer(caps);
}

// What goes into faad: each coded frame a frame later, and the recording's channel count, which
// the output is held to.
GstPadProbeReturn onFaadInput(GstPad *, GstPadProbeInfo *info, gpointer channels)
{
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *frame = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(frame) && GST_BUFFER_DURATION_IS_VALID(frame)) {
            frame = gst_buffer_make_writable(frame);
            GST_BUFFER_PTS(frame) += GST_BUFFER_DURATION(frame);
            GST_PAD_PROBE_INFO_DATA(info) = frame;
        }
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
               event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps *coded = nullptr;
        gst_event_parse_caps(event, &coded);
        gint count = 0;
        if (coded && !gst_caps_is_empty(coded) &&
            gst_structure_get_int(gst_caps_get_structure(coded, 0), "channels", &count) &&
            count > 0) {
            GstCaps *decoded =
                gst_caps_new_simple("audio/x-raw", "channels", G_TYPE_INT, count, nullptr);
            g_object_set(channels, "caps", decoded, nullptr);
            gst_caps_unref(decoded);
        }
    }
    return GST_PAD_PROBE_OK;
}

void correctFaad(GstElement *faad, GstElement *channels)
{
    GstPad *input = gst_element_get_static_pad(faad, "sink");
    if (!input)
        return;
    gst_pad_add_probe(
        input, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &onFaadInput, gst_object_ref(channels), &gst_object_unref);
    gst_object_unref(input);
}

// playbin's uridecodebin passes on the questions of the decodebin inside it; the decoders that
// decodebin plugs are set up here too.
void onElementSetup(GstElement *, GstElement *element, gpointer channels)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return;
    const gchar *name = GST_OBJECT_NAME(factory);
    if (std::strcmp(name, "uridecodebin") == 0)
        g_signal_connect(element, "autoplug-continue", G_CALLBACK(&onAutoplugContinue), nullptr);
    else if (std::strcmp(name, lightAacDecoder) == 0)
        correctFaad(element, GST_ELEMENT(channels));
}

} // namespace

void preferLightDecoders()
{
    GstPluginFeature *faad = gst_registry_lookup_feature(gst_registry_get(), lightAacDecoder);
    if (!faad)
        return;
    gst_plugin_feature_set_rank(faad, GST_RANK_PRIMARY + 1);
    gst_object_unref(faad);
}

void loadClipPlugins()
{
    static const bool loaded = [] {
        GstPlugin *faad = gst_plugin_load_by_name(lightAacDecoder);
        if (!faad)
            return false;
        gst_object_unref(faad);
        // The MP4 demuxer, the file type finders, the AAC parser, the sample converters of the
        // output and the sound server's sink.
        for (const char *name : {"isomp4", "typefindfunctions", "audioparsers", "audioconvert",
                                 "audioresample", "pulseaudio"}) {
            if (GstPlugin *plugin = gst_plugin_load_by_name(name))
                gst_object_unref(plugin);
        }
        return true;
    }();
    (void)loaded;
}

void decodeSoundOnly(GstElement *playbin, GstElement *channels)
{
    // Sound only: the coded pictures, handed out as they are, are left unlinked, and decodebin's
    // queues hold them back no further ahead than the sound. (A sink that dropped them as they
    // came would let the file be read far ahead of the sound, which would pile up in the queues:
    // 20 MiB for the intro.)
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "audio");
    g_signal_connect_data(
        playbin, "element-setup", G_CALLBACK(&onElementSetup), gst_object_ref(channels),
        [](gpointer object, GClosure *) { gst_object_unref(object); }, GConnectFlags(0));
}

} // namespace tivak::gst_decoding
