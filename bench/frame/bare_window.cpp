// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one empty
// window and ends as soon as that window's first frame is on the display, the same way as the
// program does (with BARE_WINDOW_STAYS=1 it stays until it is closed or terminated, for the
// memory benchmark). With BARE_WINDOW_LIKE_MAIN=1 the window has the main window's size and
// shows one line of text in the program's font: what that size and a first text cost any
// program, for comparison.

#include "frame/firstframe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    if (!qEnvironmentVariableIsSet("BARE_WINDOW_STAYS"))
        vb::endOnFirstFrame(window);
    if (qEnvironmentVariableIntValue("BARE_WINDOW_LIKE_MAIN") == 1) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        app.setFont(font);
        window.resize(1064, 823);
        auto* line = new QLabel(QStringLiteral("Количество символов"), &window);
        line->move(8, 8);
    } else {
        window.resize(640, 480);
    }
    window.show();
    return app.exec();
}
