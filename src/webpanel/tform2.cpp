// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/tform2.h"

#include "base/module.h"
#include "webpanel/webview.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt GUI's setter of the OpenGL context that every context of the application shares. Qt
// exports it without a public declaration; Qt's start-up and Qt WebEngine call it the same way.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The web engine draws through OpenGL contexts that share with the application's shared
// context. Qt would make that context as the application starts (Qt::AA_ShareOpenGLContexts
// set before it), starting the OpenGL driver: a fraction of a second under a software
// renderer, for a browser that may never be opened. It is made here instead, as Qt makes it,
// before the web engine is loaded (which looks for it as it loads). It lives to exit.
// Measured: with the attribute set before the application object instead, the main window's
// first frame came 2.0 times as late under Xvfb's software OpenGL (bench/frame/startup.sh's
// figure, A/B in one display session, 100 runs each). Qt notes on standard error that the
// attribute is set late; the web engine reads it only to see that sharing is on.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* shared = new QOpenGLContext;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    qt_gl_set_global_share_context(shared);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Вербалон 1.0.0 BETA");
    look.size = QSize(818, 571);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);

    connect(Button3, &QPushButton::clicked, this, vb::guarded([this] { Button3Click(); }));
}

// The browser goes before the panel it sits on.
TForm2::~TForm2() = default;

void TForm2::navigate(const QUrl& url)
{
    if (!WebBrowser1)
        buildBrowser();
    browser_->load(url);
}

void TForm2::buildBrowser()
{
    shareOpenGLContexts();
    const auto create = reinterpret_cast<vb::CreateWebView>(
        vb::moduleFunction(QStringLiteral("the web browser"), vb::kWebViewModule, vb::kCreateWebView));
    browser_.reset(create(Panel1));
    browser_->setLoadFinishedHandler([this](bool ok) { Q_EMIT loadFinished(ok); });
    WebBrowser1 = browser_->widget();
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("Веб-страница"));
    WebBrowser1->setGeometry(8, 8, 793, 513);
    WebBrowser1->installEventFilter(this);
    WebBrowser1->show();
    // First in the tab order, the browser holds the focus when the panel is first shown.
    WebBrowser1->setFocus(Qt::OtherFocusReason);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e)
{
    // The browser takes the keyboard focus through a widget of its own, which it builds (and
    // may build anew) as pages load; the browser, with that widget, comes before "Закрыть" in
    // the tab order. QWidget::setTabOrder moves only widgets that accept the focus.
    if (watched == WebBrowser1 && e->type() == QEvent::ChildPolished && WebBrowser1->focusProxy()) {
        const Qt::FocusPolicy own = WebBrowser1->focusPolicy();
        WebBrowser1->setFocusPolicy(Qt::StrongFocus);
        QWidget::setTabOrder(WebBrowser1, Button3);
        WebBrowser1->setFocusPolicy(own);
    }
    return QWidget::eventFilter(watched, e);
}

void TForm2::Button3Click()
{
    close();
}
