// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/firstframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vb {

namespace {

class EndOnFirstFrame : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window's first paint goes on to its controls, and the painted frame is handed to
        // the display, within the event that sends this paint; a queued call runs after it.
        // Neither quit() nor exit() would do: quit() closes the windows, and the frame with
        // them, before the paint is handed on, and exit() would time the program's shutdown.
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &EndOnFirstFrame::end, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    static void end()
    {
        // A request answered by the display was handled after every request sent before it,
        // the frame among them.
        // (Qt's platform without a display may answer as an X11 one, without a connection.)
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::_Exit(0);
    }
};

} // namespace

void endOnFirstFrame(QWidget& window)
{
    window.installEventFilter(new EndOnFirstFrame(&window));
}

} // namespace vb
