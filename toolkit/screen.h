// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"
#include "rect.h"
#include "screen_id.h"
#include "window_style.h"

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

class QAction;

namespace tivak {

class GraphicalButton;
class ImageControl;
class MenuBar;
class ScreenRegistry;

// One window of the book. A screen owns its controls (as Qt children) and whatever else it holds;
// the registry creates it on first Show and destroys it when its window is closed.
class Screen : public QWidget
{
    Q_OBJECT

public:
    Screen(ScreenRegistry &registry, ScreenId id, const WindowStyle &style);
    ~Screen() override;

    ScreenId id() const { return id_; }
    const WindowStyle &style() const { return style_; }
    // The registry the screen belongs to.
    ScreenRegistry &registry() const { return registry_; }

    // The area the controls sit in, below the menu bar if there is one.
    QWidget *client() const { return client_; }

    // Runs once, after the screen is built and before it is first shown.
    virtual void Load() {}
    // Runs when the reader closes the window, before the screen is destroyed.
    virtual void Unload() {}

    // Puts the new window where its style says, in its normal (not maximised) state, with its
    // frame inside the screen's work area: centred there, or with its client area at the stored
    // position if that keeps it inside. A fixed-size window too large for the work area is laid
    // out smaller, a sizable one is given less room.
    void placeOnCreation();

    // Makes the screen an owned one (see ScreenRegistry::Show): each time its window is about to
    // be shown, the window manager is told to keep it in front of its owner's.
    void setOwner(Screen &owner);

    // Dots per inch the controls are laid out at: the screen's own, or fewer on a screen too
    // small for the window.
    double layoutDpi() const { return layoutDpi_; }

    // A hidden window gives back its native window and the image it is painted into (as large as
    // the window, on X11 shared with the server); the next show makes new ones. Everything else
    // stays with the screen and comes back with it: its place, caption, icon, role, flags and
    // hints, and the button that had the focus. Not while it is visible, nor while a window of its
    // own (a dialog) or a screen it owns is shown, which stand in front of its native window. Never
    // call it from inside an event of the window itself: its native window is still handling that
    // event.
    void releaseNativeWindow();

protected:
    ImageControl *addImage(const QString &name, PictureRole role, const Rect &rect, bool stretch);
    GraphicalButton *addButton(const QString &name, PictureRole glyph, const Rect &rect,
                               const QString &caption = {}, const QFont &captionFont = {});
    // A menu bar item; the description says what it does, for screen readers.
    QAction *addMenuItem(const QString &name, const QString &caption,
                         const QString &description = {});

    // The order in which the buttons take the focus; the first one has it when the screen opens.
    void setFocusOrder(std::initializer_list<QWidget *> order);
    void setFocusOrder(const QList<QWidget *> &order);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWindowFlags();
    QSize clientPixels(double dpi) const;
    int menuBarHeight() const;
    void layOut(double dpi);
    void fitInto(const QRect &workArea, const QMargins &frame);
    void putFrameAt(const QRect &frame, const QMargins &margins);
    QMargins expectedFrame();
    QMargins knownFrame() const;
    void keepInsideWorkArea(const QMargins &frame);
    void settleOnceFramed();
    bool ownsAShownScreen() const;

    ScreenRegistry &registry_;
    ScreenId id_;
    WindowStyle style_;
    QPointer<Screen> owner_;
    QWidget *client_;
    MenuBar *menuBar_ = nullptr;
    QWidget *lowestButton_ = nullptr;
    double layoutDpi_;
    // The frame the window was placed with, before the window manager had framed it.
    QMargins assumedFrame_;
    // Shown, and not yet framed by the window manager: its place is not final.
    bool settling_ = false;
    // Created centred: centred again once its real frame is known.
    bool centreOnceFramed_ = false;
};

} // namespace tivak
