// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessible_menu_item.h"

#include <QAction>
#include <QMenuBar>

namespace tivak {

AccessibleMenuItem::AccessibleMenuItem(QAction *item, QMenuBar *menuBar)
    : QAccessibleObject(item), menuBar_(menuBar)
{}

QAction *AccessibleMenuItem::item() const
{
    return static_cast<QAction *>(object());
}

QAccessibleInterface *AccessibleMenuItem::parent() const
{
    return menuBar_ ? QAccessible::queryAccessibleInterface(menuBar_.data()) : nullptr;
}

QAccessibleInterface *AccessibleMenuItem::child(int) const
{
    return nullptr; // the book's menu items open no menus
}

int AccessibleMenuItem::childCount() const
{
    return 0;
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleMenuItem::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return item()->iconText(); // the caption without its mnemonic marks
    case QAccessible::Description:
        return item()->statusTip();
    default:
        return {};
    }
}

QRect AccessibleMenuItem::rect() const
{
    if (!menuBar_)
        return {};
    const QRect place = menuBar_->actionGeometry(item());
    return {menuBar_->mapToGlobal(place.topLeft()), place.size()};
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.invisible = !menuBar_ || !menuBar_->isVisible() || !item()->isVisible();
    state.disabled = !item()->isEnabled();
    state.focused = menuBar_ && menuBar_->hasFocus() && menuBar_->activeAction() == item();
    return state;
}

void *AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    return {pressAction()};
}

void AccessibleMenuItem::doAction(const QString &actionName)
{
    if (actionName == pressAction() && item()->isEnabled())
        item()->trigger();
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace tivak
