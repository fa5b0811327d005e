// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "message_box.h"

#include <QMessageBox>
#include <QPointer>

namespace tivak {

MessageBoxAnswer askOkCancel(QWidget *parent, const QString &text)
{
    // The box lives on the heap and is watched, as a dialog that may outlive its parent must be:
    // while it waits for its answer, the parent may be destroyed and take the box with it. The
    // answer is then Cancel.
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tivak"), text,
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setObjectName(QStringLiteral("MsgBox"));
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    const int answer = box->exec();
    delete box;
    return answer == QMessageBox::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
}

} // namespace tivak
