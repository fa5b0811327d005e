// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibility.h"

#include "accessible_menu_item.h"
#include "accessible_window.h"
#include "menu_bar.h"
#include "screen.h"

#include <QAction>

namespace tivak::accessibility {

namespace {

// Qt asks every installed factory, for each class of an object from the most derived one, before
// its own: the first interface returned is the object's.
QAccessibleInterface *bookInterface(const QString &, QObject *object)
{
    if (auto *screen = qobject_cast<Screen *>(object))
        return new AccessibleWindow(screen);
    if (auto *item = qobject_cast<QAction *>(object)) {
        if (auto *menuBar = qobject_cast<MenuBar *>(item->parent()))
            return new AccessibleMenuItem(item, menuBar);
    }
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(bookInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tivak::accessibility
