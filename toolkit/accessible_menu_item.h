// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleObject>
#include <QPointer>

class QAction;
class QMenuBar;

namespace tivak {

// An item of a screen's menu bar as screen readers see it: as Qt's own menu items, with the
// item's status tip as its description. The book's menu items bear words of its own language; the
// description says in English what they do.
class AccessibleMenuItem : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    AccessibleMenuItem(QAction *item, QMenuBar *menuBar);

    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QAction *item() const;

    QPointer<QMenuBar> menuBar_;
};

} // namespace tivak
