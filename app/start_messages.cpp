// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "start_messages.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace tivak {

std::vector<StartMessages::Message> StartMessages::held_;

StartMessages::StartMessages() : previous_(qInstallMessageHandler(&StartMessages::hold)) {}

StartMessages::~StartMessages()
{
    passOn();
}

void StartMessages::passOn()
{
    if (!previous_)
        return;
    qInstallMessageHandler(previous_);
    for (const Message &message : held_)
        previous_(message.type,
                  QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                  message.text);
    held_.clear();
    previous_ = nullptr;
}

void StartMessages::hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        held_.push_back({type, context.category, text});
        return;
    }
    // Qt's reasons come first, in its warnings (the first line of each); its conclusion, that no
    // platform could be started, only when there is nothing else.
    QStringList reasons;
    for (const Message &message : held_)
        if (message.type == QtWarningMsg || message.type == QtCriticalMsg)
            reasons << message.text.section('\n', 0, 0).trimmed();
    if (reasons.isEmpty())
        reasons << text.section('\n', 0, 0).trimmed();
    reasons.removeDuplicates();
    std::fprintf(stderr, "tivak: cannot open the book's windows: %s\n",
                 qPrintable(reasons.join(QStringLiteral("; "))));
    std::_Exit(EXIT_FAILURE);
}

} // namespace tivak
