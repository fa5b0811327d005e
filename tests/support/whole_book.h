// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "about_box.h"
#include "catalogue.h"
#include "page_screen.h"
#include "recording_player.h"
#include "screen_registry.h"
#include "start_screen.h"

#include <QApplication>
#include <QEvent>

namespace tivak::test {

// Every screen of the book, made as the program's entry makes them, with recording players in
// place of the real ones. The start screen opens, as the program starts. The players' calls land
// in one log together with every screen's showing and hiding ("show Form2", "hide Form2"), so that
// the order of steps can be checked.
class WholeBook : public QObject
{
public:
    PlayerLog log;
    ScreenRegistry registry;

    WholeBook()
    {
        qApp->installEventFilter(this);
        registry.define(ScreenId::Form9, [this](ScreenRegistry &r) {
            return std::make_unique<StartScreen>(r, recordingPlayers(log));
        });
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            registry.define(catalogue::screenOf(page), [this, page](ScreenRegistry &r) {
                return std::make_unique<PageScreen>(r, page, recordingPlayers(log));
            });
        }
        registry.define(ScreenId::frmAbout,
                        [](ScreenRegistry &r) { return std::make_unique<AboutBox>(r); });
        registry.Show(ScreenId::Form9);
    }

    Screen *open(ScreenId id)
    {
        registry.Show(id);
        return registry.find(id);
    }

    QStringList calls() const
    {
        QStringList all;
        for (const auto &call : log.calls)
            all << QString::fromStdString(call);
        return all;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *screen = qobject_cast<Screen *>(watched);
        if (screen && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            const char *what = event->type() == QEvent::Show ? "show " : "hide ";
            log.calls.push_back(what + screen->objectName().toStdString());
        }
        return false;
    }
};

} // namespace tivak::test
