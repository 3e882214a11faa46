#include "frame/windowset.h"

#include "frame/failurebox.h"
#include "frame/tform1.h"
#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "synonymizer/tform6.h"
#include "webpanel/tform2.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
TfrSpellCheck* frSpellCheck = nullptr;

namespace vb {

namespace {
constexpr const char* kLookPlacement = "vbPlacement";
constexpr const char* kLookOuter = "vbOuterSize";
constexpr const char* kShownOnce = "vbShownOnce";
} // namespace

void applyWindowLook(QWidget* w, const WindowLook& look)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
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
}

namespace {

QPoint centred(const QRect& area, const QSize& outer)
{
    return QPoint(std::max(0, area.left() + (area.width() - outer.width()) / 2),
                  std::max(0, area.top() + (area.height() - outer.height()) / 2));
}

} // namespace

void showWindow(QWidget* w)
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
        if (placement == WindowLook::Placement::OverMainWindow && Form1)
            area = Form1->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->virtualGeometry();
        w->move(centred(area, w->frameGeometry().size()));
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void createWindowSet()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    runGuarded([] { Form3->FormCreate(); });
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    runGuarded([] { Form6->FormCreate(); });
    Form7 = new TForm7;
    runGuarded([] { Form7->FormCreate(); });
    frSpellCheck = new TfrSpellCheck;
}

void destroyWindowSet()
{
    delete frSpellCheck;
    frSpellCheck = nullptr;
    delete Form7;
    Form7 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

} // namespace vb
