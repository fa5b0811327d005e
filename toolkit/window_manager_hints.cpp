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

// The X11 connection of a window of the xcb platform; none for other windows (the offscreen
// platform may have an X11 interface too, without a connection).
xcb_connection_t *connectionOf(const QWindow *window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !window ||
        !window->handle())
        return nullptr;
    return x11->connection();
}

} // namespace

void skipTaskbar(QWindow *window)
{
    if (xcb_connection_t *connection = connectionOf(window))
        addNetWmState(connection, static_cast<xcb_window_t>(window->winId()),
                      "_NET_WM_STATE_SKIP_TASKBAR");
}

std::optional<QMargins> frameExtents(const QWindow *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return std::nullopt;
    constexpr const char *name = "_NET_FRAME_EXTENTS";
    const ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, true, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const ReplyPointer<xcb_get_property_reply_t> extents(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false,
                                                static_cast<xcb_window_t>(window->winId()),
                                                atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!extents || extents->type != XCB_ATOM_CARDINAL || extents->format != 32 ||
        xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    // Left, right, top and bottom.
    const auto *sides = static_cast<const uint32_t *>(xcb_get_property_value(extents.get()));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

#else

void skipTaskbar(QWindow *)
{
    // Elsewhere the tool window's type keeps it out of the taskbar.
}

std::optional<QMargins> frameExtents(const QWindow *)
{
    return std::nullopt;
}

#endif

} // namespace tivak::window_manager_hints
