// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace tivak::test {

// Answers the next modal message box as a reader would, once its event loop runs, and remembers
// what the box showed.
class MessageBoxAnswerer
{
public:
    enum class Reply
    {
        Ok,
        Cancel,
        Escape,   // the Esc key
        CloseBox, // the window's close box
    };

    struct Shown
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    // Answers the next box with the reply. What `meanwhile` does runs first, while the box is up;
    // if the box is gone after it, nothing is answered.
    void answerNext(Reply reply, std::function<void()> meanwhile = {})
    {
        QTimer::singleShot(0, [this, reply, meanwhile = std::move(meanwhile)] {
            const QPointer box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY2(box, "no message box is up");
            shown = Shown{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          box->standardButton(box->defaultButton())};
            if (meanwhile)
                meanwhile();
            if (box.isNull() || !box->isVisible())
                return;
            answered = true;
            switch (reply) {
            case Reply::Ok:
                box->button(QMessageBox::Ok)->click();
                break;
            case Reply::Cancel:
                box->button(QMessageBox::Cancel)->click();
                break;
            case Reply::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Reply::CloseBox:
                box->close();
                break;
            }
        });
    }

    std::optional<Shown> shown; // none until a box was up
    bool answered = false;      // whether the box was still there to be answered
};

} // namespace tivak::test

Q_DECLARE_METATYPE(tivak::test::MessageBoxAnswerer::Reply)
