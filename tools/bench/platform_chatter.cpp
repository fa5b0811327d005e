// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_chatter.h"

#include <QString>
#include <cstdio>

namespace tivak::bench {

namespace {

void printOnlyTrouble(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void dropPlatformChatter()
{
    qInstallMessageHandler(printOnlyTrouble);
}

} // namespace tivak::bench
