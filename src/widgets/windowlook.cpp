#include "widgets/windowlook.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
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
    Qt::WindowFlags flags = (look.taskbarEntry ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint;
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
        // size is taken as the client size.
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
    }
}

} // namespace vb
