// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen_registry.h"

#include "screen.h"

#include <QDialog>

namespace tivak {

ScreenRegistry::ScreenRegistry() = default;

ScreenRegistry::~ScreenRegistry()
{
    // Screens go before the makers that may have captured what they use.
    screens_.clear();
    retired_.clear();
}

void ScreenRegistry::define(ScreenId id, Maker maker)
{
    makers_[id] = std::move(maker);
}

Screen *ScreenRegistry::find(ScreenId id) const
{
    const auto found = screens_.find(id);
    return found == screens_.end() ? nullptr : found->second.get();
}

void ScreenRegistry::Show(ScreenId id)
{
    show(id, nullptr);
}

void ScreenRegistry::Show(ScreenId id, Screen &owner)
{
    show(id, &owner);
}

void ScreenRegistry::show(ScreenId id, Screen *owner)
{
    if (ended_)
        return;
    Screen *screen = find(id);
    const bool made = !screen;
    if (made) {
        const auto maker = makers_.find(id);
        if (maker == makers_.end())
            return;
        screen = (screens_[id] = maker->second(*this)).get();
    }
    if (owner)
        screen->setOwner(*owner);
    if (made) {
        screen->placeOnCreation();
        screen->Load();
        if (ended_ || find(id) != screen)
            return;
        if (screen->style().startMaximised) {
            screen->showMaximized();
            return;
        }
    }
    screen->show();
    screen->raise();
    screen->activateWindow();
}

void ScreenRegistry::Hide(ScreenId id)
{
    Screen *screen = find(id);
    if (!screen)
        return;
    screen->hide();
    // Its native window may be the one handling the click or key that hid it: it goes once that
    // event is over.
    QMetaObject::invokeMethod(this, &ScreenRegistry::releaseHiddenWindows, Qt::QueuedConnection);
}

void ScreenRegistry::releaseHiddenWindows()
{
    for (const auto &[id, screen] : screens_) {
        // A screen whose handler waits in an event loop of its own keeps its window until then.
        if (!keptAlive_.contains(screen.get()))
            screen->releaseNativeWindow();
    }
}

void ScreenRegistry::End()
{
    if (ended_)
        return;
    ended_ = true;
    while (!screens_.empty())
        retire(screens_.begin()->first);
    emit programEnded();
}

void ScreenRegistry::closedByReader(Screen &screen)
{
    if (ended_ || find(screen.id()) != &screen)
        return;
    screen.Unload();
    retire(screen.id());
}

void ScreenRegistry::retire(ScreenId id)
{
    auto found = screens_.find(id);
    if (found == screens_.end())
        return;
    Screen &screen = *found->second;
    screen.hide();
    // Its dialogs go with it, as owned windows go with their owner: a message box waiting for an
    // answer returns as if cancelled.
    for (QDialog *dialog : screen.findChildren<QDialog *>())
        dialog->reject();
    retired_.push_back(std::move(found->second));
    screens_.erase(found);
    // The screen may be in the middle of its own event handler: destroy it once that is over.
    QMetaObject::invokeMethod(this, &ScreenRegistry::destroyRetired, Qt::QueuedConnection);
}

void ScreenRegistry::destroyRetired()
{
    std::erase_if(retired_, [this](const std::unique_ptr<Screen> &screen) {
        return !keptAlive_.contains(screen.get());
    });
}

ScreenRegistry::KeepAlive::KeepAlive(ScreenRegistry &registry, const Screen &screen)
    : registry_(registry), screen_(screen)
{
    ++registry_.keptAlive_[&screen_];
}

ScreenRegistry::KeepAlive::~KeepAlive()
{
    const auto kept = registry_.keptAlive_.find(&screen_);
    if (--kept->second > 0)
        return;
    registry_.keptAlive_.erase(kept);
    // The handler that kept the screen is still running: destroy the screen, if it was closed
    // meanwhile, or release its window, if it was hidden, once the handler is over.
    QMetaObject::invokeMethod(&registry_, &ScreenRegistry::destroyRetired, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&registry_, &ScreenRegistry::releaseHiddenWindows,
                              Qt::QueuedConnection);
}

} // namespace tivak
