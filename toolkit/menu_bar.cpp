// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu_bar.h"

#include <QStyleOptionMenuItem>

namespace tivak {

MenuBar::MenuBar(QWidget *parent) : QMenuBar(parent) {}

void MenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenuBar::initStyleOption(option, action);
    // From the keyboard the bar holds the focus and its current item is selected, but styles such
    // as Fusion only highlight an item that is also pressed down: draw it so.
    if (hasFocus() && (option->state & QStyle::State_Selected))
        option->state |= QStyle::State_Sunken;
}

} // namespace tivak
