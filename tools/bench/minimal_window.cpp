// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardsticks that the book's start-up time and memory are measured against: the smallest Qt
// Widgets programs that show what the book shows, built in as the book builds in its pictures.
//
//   tivak-minimal-window                 the start picture in a maximised window, nothing else
//   tivak-minimal-window --start-screen  the least a start screen needs: the same picture, a menu
//                                        bar with two items and one button with a glyph and a
//                                        caption, in the caption's font
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>

namespace {

void showStartPicture(QLabel &label)
{
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setPixmap(QPixmap(QStringLiteral(":/yardstick/start.jpg")));
}

int showPicture(QApplication &app)
{
    QLabel window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    showStartPicture(window);
    window.showMaximized();
    return app.exec();
}

// Where the book places them, in pixels at 96 dots per inch.
int showStartScreen(QApplication &app)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    window.menuBar()->addAction(QStringLiteral("Su"));
    window.menuBar()->addAction(QStringLiteral("Ndurui"));
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    auto *picture = new QLabel(client);
    showStartPicture(*picture);
    picture->move(312, 120);
    auto *button = new QToolButton(client);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(QStringLiteral(":/yardstick/start_glyph.ico")));
    button->setIconSize({32, 32});
    button->setText(QStringLiteral("Ndûusko"));
    QFont font(QStringLiteral("Century Schoolbook"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(192, 344, 97, 78);
    button->setFocus();
    window.showMaximized();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QApplication::arguments().contains(QStringLiteral("--start-screen")))
        return showStartScreen(app);
    return showPicture(app);
}
