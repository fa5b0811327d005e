// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screen_id.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tivak {

class Screen;

// The one instance of each screen, made on first use. Screens show, hide and end through it.
class ScreenRegistry : public QObject
{
    Q_OBJECT

public:
    using Maker = std::function<std::unique_ptr<Screen>(ScreenRegistry &)>;

    ScreenRegistry();
    ~ScreenRegistry() override;

    // Says how a screen is made. Only the program's entry knows every screen.
    void define(ScreenId id, Maker maker);

    // Makes the screen visible and brings it to the front. A screen not yet made is built, placed,
    // loaded, then shown; a hidden one comes back where it was.
    void Show(ScreenId id);
    // Shows the screen owned by another, as Windows shows an owned window: it stays in front of its
    // owner under every window manager, and out of the taskbar, yet it is not modal: the owner and
    // every other screen stay in use. It stays owned each time it is shown again.
    void Show(ScreenId id, Screen &owner);
    // Makes the screen invisible; it keeps its controls, players and state. Once the event that
    // hid it is over, it gives back its native window and what was painted in it.
    void Hide(ScreenId id);
    // Ends the program at once: every screen goes, and no further step runs, not even Unload.
    // The program's entry stops its event loop on programEnded.
    void End();

    // The screen's instance, or none if it is not made (or no longer).
    Screen *find(ScreenId id) const;
    bool hasEnded() const { return ended_; }

    // The reader closed a screen's window: Unload runs, then the screen is destroyed.
    void closedByReader(Screen &screen);

    // A closed screen is destroyed once the event that closed it is over, never inside it. A
    // handler that waits in an event loop of its own (a modal message box) keeps its screen for as
    // long: whatever closes the screen or ends the program meanwhile, the screen is destroyed only
    // after the handler has returned.
    class KeepAlive
    {
    public:
        KeepAlive(ScreenRegistry &registry, const Screen &screen);
        ~KeepAlive();

        KeepAlive(const KeepAlive &) = delete;
        KeepAlive &operator=(const KeepAlive &) = delete;

    private:
        ScreenRegistry &registry_;
        const Screen &screen_;
    };

signals:
    void programEnded();

private:
    void show(ScreenId id, Screen *owner);
    void retire(ScreenId id);
    void destroyRetired();
    void releaseHiddenWindows();

    std::map<ScreenId, Maker> makers_;
    std::map<ScreenId, std::unique_ptr<Screen>> screens_;
    // Screens already gone for the reader, destroyed once the event that closed them is over.
    std::vector<std::unique_ptr<Screen>> retired_;
    // How many KeepAlives each screen has.
    std::map<const Screen *, int> keptAlive_;
    bool ended_ = false;
};

} // namespace tivak
