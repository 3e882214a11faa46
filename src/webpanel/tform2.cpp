#include "webpanel/tform2.h"

#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QEvent>
#include <QWebEngineProfile>
#include <QWebEngineView>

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

TForm2::~TForm2()
{
    // The page goes before the profile it was made with.
    delete WebBrowser1;
    delete profile_;
}

void TForm2::navigate(const QUrl& url)
{
    if (!WebBrowser1)
        buildBrowser();
    WebBrowser1->load(url);
}

void TForm2::buildBrowser()
{
    // A profile without a storage name is off the record: cookies, cache and history live in
    // memory only and end with the program, which keeps nothing between runs.
    profile_ = new QWebEngineProfile(this);
    WebBrowser1 = new QWebEngineView(profile_, Panel1);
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

void TForm2::Button3Click() { close(); }
