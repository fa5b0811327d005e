// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_manager_hints.h"

#include <QGuiApplication>
#include <QWindow>

// X11 where the toolkit is built for it and Qt has its xcb platform.
#if defined(TIVAK_X11)
#if QT_CONFIG(xcb)
#define TIVAK_MARKS_X11_WINDOWS
#endif
#endif

#if defined(TIVAK_MARKS_X11_WINDOWS)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace tivak::window_manager_hints {

#if defined(TIVAK_MARKS_X11_WINDOWS)

namespace {

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Adds a state to the _NET_WM_STATE of a window that is not mapped yet, keeping those already set
// (Qt adds its own to them when it maps the window).
void addNetWmState(xcb_connection_t *connection, xcb_window_t window, const char *stateName)
{
    const auto atom = [connection](const char *name) {
        return xcb_intern_atom(connection, false, static_cast<uint16_t>(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t property = atom("_NET_WM_STATE");
    const xcb_intern_atom_cookie_t state = atom(stateName);
    const ReplyPointer<xcb_intern_atom_reply_t> propertyAtom(
        xcb_intern_atom_reply(connection, property, nullptr), &std::free);
    const ReplyPointer<xcb_intern_atom_reply_t> stateAtom(
        xcb_intern_atom_reply(connection, state, nullptr), &std::free);
    if (!propertyAtom || !stateAtom)
        return;

    const ReplyPointer<xcb_get_property_reply_t> current(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, false, window, propertyAtom->atom, XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &std::free);
    std::vector<xcb_atom_t> states;
    if (current && current->type == XCB_ATOM_ATOM && current->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        states.assign(values, values + xcb_get_property_value_length(current.get()) / 4);
    }
    if (std::find(states.begin(), states.end(), stateAtom->atom) != states.end())
        return;
    states.push_back(stateAtom->atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, propertyAtom->atom,
                        XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace

void skipTaskbar(QWindow *window)
{
    // Only the windows of the xcb platform are X11 windows (the offscreen one may have an X11
    // interface too, without a connection).
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !window || !window->handle())
        return;
    addNetWmState(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                  "_NET_WM_STATE_SKIP_TASKBAR");
}

#else

void skipTaskbar(QWindow *)
{
    // Elsewhere the tool window's type keeps it out of the taskbar.
}

#endif

} // namespace tivak::window_manager_hints
