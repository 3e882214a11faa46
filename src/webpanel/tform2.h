#pragma once

#include <QWidget>

#include "ui_tform2.h"

class QUrl;
class QWebEngineProfile;
class QWebEngineView;

// The web panel: a stay-on-top window with an embedded browser and "Закрыть". Closing it only
// hides it, so the browser keeps its page and history until the next command navigates.
class TForm2 : public QWidget, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Hands the browser an address and returns at once: the page loads while the event loop
    // runs, replacing the one shown, and a page that cannot be loaded is the browser's to
    // report inside its area. The browser is built at the first call, best before the panel
    // is first shown: the browser draws through OpenGL, and Qt gives a window that is already
    // on screen such a surface by making its native window anew, which loses the activation
    // the window was given.
    void navigate(const QUrl& url);

    void Button3Click();

    // The embedded browser, at its place on Panel1; none until the first navigation, since
    // starting the web engine takes about a second that start-up need not spend.
    QWebEngineView* WebBrowser1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBrowser();

    QWebEngineProfile* profile_ = nullptr;
};
