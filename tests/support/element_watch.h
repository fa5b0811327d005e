// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

namespace tivak::test {

// Every GStreamer decoder and sink made in this process while a watch is kept, whoever made it
// and however deep in a pipeline it sits, also one made only to be tried and thrown away: seen
// through GStreamer's tracing hooks as each element is made.
class ElementWatch
{
public:
    struct Element
    {
        QString factory; // such as "faad" or "avdec_h264"
        QString klass;   // such as "Codec/Decoder/Audio" or "Sink/Video"

        bool isPictureElement() const;
        bool isSoundDecoder() const;
    };

    // Starts watching (and readies GStreamer, if nothing has yet).
    ElementWatch();
    ~ElementWatch();

    ElementWatch(const ElementWatch &) = delete;
    ElementWatch &operator=(const ElementWatch &) = delete;

    // The decoders and sinks made so far, in the order they were made.
    QList<Element> made() const;
    // "faad (Codec/Decoder/Audio), ..." for messages.
    QString describe() const;
};

} // namespace tivak::test
