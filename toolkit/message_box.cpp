// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "message_box.h"

#include "focus_ring.h"
#include "screen.h"
#include "screen_registry.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

namespace tivak {

MessageBoxAnswer askOkCancel(Screen &screen, const QString &text, const QString &description)
{
    const ScreenRegistry::KeepAlive keep(screen.registry(), screen);
    // The box lives on the heap and is watched, as a dialog that may go with its screen must be:
    // while it waits for its answer, the screen may be retired and reject it, or be destroyed and
    // take the box with it. The answer is then Cancel.
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tivak"), text,
                        QMessageBox::Ok | QMessageBox::Cancel, &screen);
    box->setObjectName(QStringLiteral("MsgBox"));
    box->setAccessibleDescription(description);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    for (QAbstractButton *button : box->buttons())
        FocusRing::putOn(button);
    const int answer = box->exec();
    delete box;
    return answer == QMessageBox::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
}

} // namespace tivak
