// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/windowlook.h"

#include "base/pages.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace vb {

namespace {
constexpr const char* kLookPlacement = "vbPlacement";
constexpr const char* kLookOuter = "vbOuterSize";
constexpr const char* kShownOnce = "vbShownOnce";
constexpr const char* kPainted = "vbPainted";

QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

namespace {

// Makes a window transient for the main window whenever it is shown; the window system then
// keeps it out of the taskbar, with the main window's entry standing for the whole set.
class TransientForMainWindow : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            QWidget* main = mainWindow();
            if (main && main != w && w->windowHandle()) {
                main->winId();
                w->windowHandle()->setTransientParent(main->windowHandle());
            }
        }
        return false;
    }
};

QObject* transientForMainWindow()
{
    static auto* filter = new TransientForMainWindow;
    return filter;
}

} // namespace

void applyWindowLook(QWidget* w, const WindowLook& look)
{
    // X11 window managers keep a window out of the taskbar only when it names the window it
    // belongs to, and Qt names it only for dialog-type windows.
    Qt::WindowFlags flags =
        (look.taskbarEntry ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (look.systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (look.minimise)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    if (look.stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(flags);
    w->setWindowTitle(look.caption);
    if (look.icon) {
        w->setWindowIcon(QApplication::windowIcon());
    } else {
        // A window without an icon; an empty icon would fall back to the program's.
        QPixmap none(16, 16);
        none.fill(Qt::transparent);
        w->setWindowIcon(QIcon(none));
    }
    if (look.sizeable) {
        w->resize(look.size);
    } else {
        w->setFixedSize(look.size);
    }
    w->setProperty(kLookOuter, look.outerSize ? look.size : QSize());
    w->setProperty(kLookPlacement, int(look.placement));
    if (!look.taskbarEntry)
        w->installEventFilter(transientForMainWindow());
}

namespace {

QPoint centred(const QRect& area, const QSize& outer)
{
    return QPoint(std::max(0, area.left() + (area.width() - outer.width()) / 2),
                  std::max(0, area.top() + (area.height() - outer.height()) / 2));
}

} // namespace

void setMainWindow(QWidget* window)
{
    mainWindowPointer() = window;
}

QWidget* mainWindow()
{
    return mainWindowPointer();
}

namespace {

// Watches the main window until its first paint, then hands the waiting work to the event
// loop, so that it runs once that paint is done.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    void add(QObject* context, std::function<void()> work) { waiting_.push_back({context, std::move(work)}); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->setProperty(kPainted, true);
            watched->removeEventFilter(this);
            for (Waiting& w : waiting_) {
                if (w.context)
                    QTimer::singleShot(0, w.context.data(), std::move(w.work));
            }
            waiting_.clear();
            deleteLater();
        }
        return false;
    }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::vector<Waiting> waiting_;
};

} // namespace

void afterMainWindowPainted(QObject* context, std::function<void()> work)
{
    QWidget* main = mainWindow();
    if (!main || main->property(kPainted).toBool()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    static QPointer<FirstPaintWatch> watch;
    if (!watch || watch->parent() != main)
        watch = new FirstPaintWatch(main);
    watch->add(context, std::move(work));
}

namespace {

// Faults in the memory of a window's backing store on another thread while the window is being
// mapped, so that its first paint does not stop at every page it touches for the first time
// (on some machines a few milliseconds per megabyte, and the main window's store is 3.4 MB).
// Making the pages present does not write to them, so it may overlap with painting; the thread
// is joined after the first paint or with the window.
// Measured gain: the main window's first frame 3.3-6.6 % sooner with it than without it
// (bench/frame/startup.sh's figure, A/B in one display session, 200 runs each).
class BackingStoreFaultIn : public QObject {
public:
    BackingStoreFaultIn(QWidget* window, void* start, size_t length) : QObject(window)
    {
        try {
            thread_ = std::jthread([start, length] { makePagesPresent(start, length); });
        } catch (const std::system_error&) {
            return; // no thread: the first paint faults the pages in itself
        }
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::jthread thread_; // joined with this object
};

void faultInBackingStore(QWidget* w)
{
    QBackingStore* store = w->backingStore();
    if (!store)
        return;
    // The size the first paint asks for; the platform allocates the store's memory now.
    store->resize(w->size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull())
        return;
    new BackingStoreFaultIn(w, const_cast<uchar*>(image->constBits()), size_t(image->sizeInBytes()));
}

} // namespace

void showWindow(QWidget* w)
{
    placeForFirstShowing(w);
    w->show();
    w->raise();
    w->activateWindow();
}

void placeForFirstShowing(QWidget* w)
{
    if (!w->property(kShownOnce).toBool()) {
        w->setProperty(kShownOnce, true);
        // The frame is known only once the window exists on screen; until then the outer
        // size is taken as the client size. (The program's windows have no parent widget, so
        // marking one native turns no other widget into a window of the display's own.)
        w->winId();
        const QSize outer = w->property(kLookOuter).toSize();
        if (outer.isValid()) {
            const QMargins m = w->frameGeometry().size() == w->size()
                ? QMargins()
                : QMargins(w->geometry().left() - w->frameGeometry().left(),
                           w->geometry().top() - w->frameGeometry().top(),
                           w->frameGeometry().right() - w->geometry().right(),
                           w->frameGeometry().bottom() - w->geometry().bottom());
            w->resize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
        }
        const auto placement = WindowLook::Placement(w->property(kLookPlacement).toInt());
        QRect area;
        if (placement == WindowLook::Placement::OverMainWindow && mainWindow())
            area = mainWindow()->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->virtualGeometry();
        w->move(centred(area, w->frameGeometry().size()));
        faultInBackingStore(w);
    }
}

} // namespace vb
