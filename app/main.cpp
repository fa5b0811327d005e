// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about_box.h"
#include "catalogue.h"
#include "page_screen.h"
#include "pictures.h"
#include "screen_registry.h"
#include "start_messages.h"
#include "start_screen.h"
#include "window_system_choice.h"

#ifdef _WIN32
#include "mf_player_factory.h"
#else
#include "gst_player_factory.h"
#endif

#include <QApplication>

using namespace tivak;

namespace {

void defineScreens(ScreenRegistry &registry, const PlayerFactory &players)
{
    registry.define(ScreenId::Form9, [&players](ScreenRegistry &r) {
        return std::make_unique<StartScreen>(r, players);
    });
    for (int page = 1; page <= catalogue::pageCount; ++page) {
        registry.define(catalogue::screenOf(page), [&players, page](ScreenRegistry &r) {
            return std::make_unique<PageScreen>(r, page, players);
        });
    }
    registry.define(ScreenId::frmAbout,
                    [](ScreenRegistry &r) { return std::make_unique<AboutBox>(r); });
}

} // namespace

int main(int argc, char *argv[])
{
    pictures::giveBackWhatIsLetGo();
    chooseWindowSystem(argc, argv);
    StartMessages startMessages;
    QApplication app(argc, argv);
    startMessages.passOn();
    app.setApplicationName(QStringLiteral("tivak"));
    app.setDesktopFileName(QStringLiteral("org.tivak.tivak")); // docks find the book's icon by it
    app.setQuitOnLastWindowClosed(false);                      // the program ends only through End

#ifdef _WIN32
    const PlayerFactory players = mfPlayerFactory();
#else
    const PlayerFactory players = gstPlayerFactory();
#endif
    ScreenRegistry registry;
    QObject::connect(&registry, &ScreenRegistry::programEnded, &app, &QCoreApplication::quit);
    defineScreens(registry, players);

    registry.Show(ScreenId::Form9);
    return app.exec();
}
