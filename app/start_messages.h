// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace tivak {

// Holds back Qt's messages while the application starts its window system, from construction to
// passOn(). If no window system can be started, Qt would print several lines and abort with a core
// dump; the reader gets Qt's reason in one line instead ("tivak: cannot open the book's windows:
// could not connect to display :1") and an ordinary failing exit. Once the window system has
// started, what was held back is passed on to the usual handler. One at a time.
class StartMessages
{
public:
    StartMessages();
    ~StartMessages();
    StartMessages(const StartMessages &) = delete;
    StartMessages &operator=(const StartMessages &) = delete;

    void passOn();

private:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);

    // Qt's message handler is a plain function, so what it holds lives in the class.
    static std::vector<Message> held_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace tivak
