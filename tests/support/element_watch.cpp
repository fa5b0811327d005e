// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "element_watch.h"

#include <QMutex>
#include <QStringList>
#include <cstring>
#include <gst/gst.h>

namespace tivak::test {

namespace {

// A tracer of our own, the way GStreamer lets a program hook into the making of elements. Hooks
// cannot be taken away again: one tracer serves every watch, and records only while one is kept.
struct ElementTracer
{
    GstTracer parent;
};
struct ElementTracerClass
{
    GstTracerClass parent;
};

G_DEFINE_TYPE(ElementTracer, element_tracer, GST_TYPE_TRACER)

struct Record
{
    QMutex lock;
    bool watching = false;
    QList<ElementWatch::Element> made;
};

Record &record()
{
    static Record shared;
    return shared;
}

void onElementNew(GstTracer *, guint64, GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || !gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_DECODER |
                                                                   GST_ELEMENT_FACTORY_TYPE_SINK))
        return;
    const char *klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    Record &shared = record();
    const QMutexLocker guard(&shared.lock);
    if (shared.watching)
        shared.made.push_back(
            {QString::fromUtf8(GST_OBJECT_NAME(factory)), QString::fromUtf8(klass ? klass : "")});
}

void element_tracer_init(ElementTracer *tracer)
{
    gst_tracing_register_hook(GST_TRACER(tracer), "element-new", G_CALLBACK(&onElementNew));
}

void element_tracer_class_init(ElementTracerClass *) {}

void installTracer()
{
    static const bool installed = [] {
        gst_init_check(nullptr, nullptr, nullptr);
        g_object_new(element_tracer_get_type(), nullptr); // kept by the hook for good
        return true;
    }();
    (void)installed;
}

} // namespace

bool ElementWatch::Element::isPictureElement() const
{
    return klass.contains(QLatin1String("Video")) || klass.contains(QLatin1String("Image"));
}

bool ElementWatch::Element::isSoundDecoder() const
{
    return klass.contains(QLatin1String("Decoder")) && klass.contains(QLatin1String("Audio"));
}

ElementWatch::ElementWatch()
{
    installTracer();
    Record &shared = record();
    const QMutexLocker guard(&shared.lock);
    shared.made.clear();
    shared.watching = true;
}

ElementWatch::~ElementWatch()
{
    Record &shared = record();
    const QMutexLocker guard(&shared.lock);
    shared.watching = false;
}

QList<ElementWatch::Element> ElementWatch::made() const
{
    Record &shared = record();
    const QMutexLocker guard(&shared.lock);
    return shared.made;
}

QString ElementWatch::describe() const
{
    QStringList names;
    for (const Element &element : made())
        names << element.factory + " (" + element.klass + ")";
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

} // namespace tivak::test
