// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screen.h"

#include "accessibility.h"
#include "graphical_button.h"
#include "image_control.h"
#include "menu_bar.h"
#include "pictures.h"
#include "screen_registry.h"
#include "twips.h"
#include "window_manager_hints.h"
#include "window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tivak {

namespace {

void paintWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QMargins largest(const QMargins &a, const QMargins &b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()),
            std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())};
}

// The frame around a window, in device-independent pixels, each side rounded up where the window
// manager says it in device pixels. Qt rounds each side to the nearest unit instead: at 175 %, a
// title bar and border 20 pixels high are 11.4 units, which Qt makes 11, and a window placed with
// its frame against the top of the work area would stand a pixel above it.
QMargins frameOf(const QWindow *window)
{
    const std::optional<QMargins> pixels = window_manager_hints::frameExtents(window);
    if (!pixels)
        return window->frameMargins();
    const qreal ratio = window->devicePixelRatio();
    const auto up = [ratio](int side) {
        return int(std::ceil(side / ratio - 1e-9));
    };
    return {up(pixels->left()), up(pixels->top()), up(pixels->right()), up(pixels->bottom())};
}

} // namespace

Screen::Screen(ScreenRegistry &registry, ScreenId id, const WindowStyle &style)
    : registry_(registry), id_(id), style_(style), client_(new QWidget(this)),
      layoutDpi_(twips::logicalDpi(this))
{
    accessibility::install();
    const QString name =
        QString::fromLatin1(screenName(id).data(), qsizetype(screenName(id).size()));
    setObjectName(name);
    setWindowRole(name); // lets window managers and tools tell the screens apart
    client_->setObjectName(name + QStringLiteral("Client"));
    setWindowTitle(style_.caption);
    setWindowIcon(pictures::icon(style_.icon));
    paintWhite(this);
    paintWhite(client_);
    applyWindowFlags();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(client_);
    client_->setMinimumSize(style_.border == BorderStyle::Sizable ? QSize(1, 1)
                                                                  : clientPixels(layoutDpi_));
}

Screen::~Screen() = default;

void Screen::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    switch (style_.border) {
    case BorderStyle::Sizable:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        break;
    }
    if (!style_.inTaskbar)
        flags = (flags & ~Qt::Window) | Qt::Tool; // tool windows stay out of the taskbar
    setWindowFlags(flags);
}

QSize Screen::clientPixels(double dpi) const
{
    return twips::toPixels(style_.clientWidth, style_.clientHeight, dpi);
}

int Screen::menuBarHeight() const
{
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void Screen::layOut(double dpi)
{
    layoutDpi_ = dpi;
    for (auto *image : client_->findChildren<ImageControl *>(Qt::FindDirectChildrenOnly))
        image->layOut(dpi);
    for (auto *button : client_->findChildren<GraphicalButton *>(Qt::FindDirectChildrenOnly))
        button->layOut(dpi);
    if (style_.border != BorderStyle::Sizable)
        client_->setMinimumSize(clientPixels(dpi));
}

void Screen::fitInto(const QRect &workArea, const QMargins &frame)
{
    const double standardDpi = twips::logicalDpi(this);
    const QSize standard = clientPixels(standardDpi);
    const int menuHeight = menuBarHeight();
    if (style_.border == BorderStyle::Sizable) {
        // The reader can resize it: it keeps its layout, and what does not fit is cut off at its
        // edge, as when the reader makes it smaller.
        layOut(standardDpi);
        const QSize room = workArea.size().shrunkBy(frame);
        resize(std::min(standard.width(), room.width()),
               std::min(standard.height() + menuHeight, room.height()));
        return;
    }
    const double scale = window_placement::fittingScale(standard, menuHeight, frame, workArea);
    layOut(standardDpi * scale);
    setFixedSize(clientPixels(layoutDpi_) + QSize(0, menuHeight));
}

void Screen::putFrameAt(const QRect &frame, const QMargins &margins)
{
    setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), size()));
}

void Screen::placeOnCreation()
{
    const QRect workArea = screen()->availableGeometry();
    const QMargins frame = expectedFrame();
    fitInto(workArea, frame);

    QRect framed(QPoint(), size().grownBy(frame));
    if (style_.placement == Placement::CentredOnScreen) {
        framed = window_placement::centred(framed.size(), workArea);
    } else {
        const double dpi = twips::logicalDpi(this);
        const QPoint stored(twips::toPixels(style_.storedLeft, dpi),
                            twips::toPixels(style_.storedTop, dpi));
        framed.moveTopLeft(screen()->geometry().topLeft() + stored -
                           QPoint(frame.left(), frame.top()));
    }
    putFrameAt(window_placement::keptInside(framed, workArea), frame);
    assumedFrame_ = frame;
    centreOnceFramed_ = style_.placement == Placement::CentredOnScreen;
}

QMargins Screen::expectedFrame()
{
    // Some platforms know the frame of a window before it is shown.
    winId();
    if (const QMargins own = frameOf(windowHandle()); !own.isNull())
        return own;
    // Others only once the window manager has framed it: until then, the frame of the book's
    // other windows is the best guess, drawn as they are by the same window manager. Not that of
    // a maximised window, whose frame has no borders.
    QMargins others;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible() && other->windowHandle() && !other->isMaximized() &&
            !other->isFullScreen())
            others = largest(others, frameOf(other->windowHandle()));
    }
    if (!others.isNull())
        return others;
    // Or a title bar and thin borders, as most window managers draw them.
    const int border = 4;
    const int titleBar = QWidget::style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {border, titleBar + border, border, border};
}

QMargins Screen::knownFrame() const
{
    if (const QWindow *window = windowHandle()) {
        if (const QMargins frame = frameOf(window); !frame.isNull())
            return frame;
    }
    return assumedFrame_;
}

void Screen::keepInsideWorkArea(const QMargins &frame)
{
    const QRect framed = geometry().marginsAdded(frame);
    const QRect inside = window_placement::keptInside(framed, screen()->availableGeometry());
    if (inside != framed)
        putFrameAt(inside, frame);
}

void Screen::settleOnceFramed()
{
    const QWindow *window = windowHandle();
    if (!settling_ || !isVisible() || !window || !window->isExposed())
        return;
    if (isMaximized() || isFullScreen() || isMinimized()) {
        settling_ = false; // placed by the window manager
        return;
    }
    const QMargins frame = frameOf(window);
    if (frame != assumedFrame_) {
        assumedFrame_ = frame;
        const QRect workArea = screen()->availableGeometry();
        if (style_.border != BorderStyle::Sizable || centreOnceFramed_)
            fitInto(workArea, frame);
        if (centreOnceFramed_)
            putFrameAt(window_placement::centred(size().grownBy(frame), workArea), frame);
    }
    keepInsideWorkArea(frame);
    // Without a window manager there is no frame to wait for; with one, this was the last step.
    if (!frame.isNull()) {
        settling_ = false;
        centreOnceFramed_ = false;
    }
}

void Screen::setOwner(Screen &owner)
{
    owner_ = &owner;
}

void Screen::releaseNativeWindow()
{
    if (isVisible() || !testAttribute(Qt::WA_WState_Created) || ownsAShownScreen())
        return;
    for (const QWidget *owned : findChildren<QWidget *>()) {
        if (owned->isWindow() && owned->isVisible())
            return;
    }
    destroy(); // the native window, its backing store and its repaint manager
}

bool Screen::ownsAShownScreen() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [this](const QWidget *window) {
        const auto *screen = qobject_cast<const Screen *>(window);
        return screen && screen->owner_ == this && screen->isVisible();
    });
}

ImageControl *Screen::addImage(const QString &name, PictureRole role, const Rect &rect,
                               bool stretch)
{
    auto *image = new ImageControl(client_, name, role, rect, stretch);
    if (lowestButton_)
        image->stackUnder(lowestButton_); // buttons always stand above pictures
    return image;
}

GraphicalButton *Screen::addButton(const QString &name, PictureRole glyph, const Rect &rect,
                                   const QString &caption, const QFont &captionFont)
{
    auto *button = new GraphicalButton(client_, name, glyph, rect, caption, captionFont);
    button->raise();
    if (!lowestButton_)
        lowestButton_ = button;
    return button;
}

QAction *Screen::addMenuItem(const QString &name, const QString &caption,
                             const QString &description)
{
    if (!menuBar_) {
        menuBar_ = new MenuBar(this);
        layout()->setMenuBar(menuBar_);
    }
    QAction *item = menuBar_->addAction(caption);
    item->setObjectName(name);
    item->setStatusTip(description);
    return item;
}

void Screen::setFocusOrder(std::initializer_list<QWidget *> order)
{
    setFocusOrder(QList<QWidget *>(order));
}

void Screen::setFocusOrder(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    if (!order.isEmpty())
        order.front()->setFocus();
}

void Screen::closeEvent(QCloseEvent *event)
{
    event->accept();
    registry_.closedByReader(*this);
}

void Screen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // About to be mapped: the window manager reads its hints now, and it is placed again where
    // it was, inside the work area.
    QWindow *window = windowHandle();
    // Without an owner, Qt would make a tool window transient for its own hidden group leader,
    // which window managers such as openbox put behind any window the reader clicks. Each native
    // window is a new one, told afresh.
    if (window && owner_ && owner_->windowHandle())
        window->setTransientParent(owner_->windowHandle());
    if (!style_.inTaskbar)
        window_manager_hints::skipTaskbar(window);
    if (window)
        window->installEventFilter(this); // a new native window, for all we know
    if (!isMaximized() && !isFullScreen())
        keepInsideWorkArea(knownFrame());
    settling_ = true;
}

bool Screen::event(QEvent *event)
{
    // The window manager has mapped, framed or activated the window: its frame may be known now.
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate || (type == QEvent::Move && event->spontaneous()))
        settleOnceFramed();
    return QWidget::event(event);
}

bool Screen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        settleOnceFramed();
    return QWidget::eventFilter(watched, event);
}

} // namespace tivak
