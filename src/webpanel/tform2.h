// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform2.h"

#include <memory>

class QUrl;

namespace vb {
class WebView;
}

// The web panel: a stay-on-top window with an embedded browser and "Закрыть". Closing it only
// hides it, so the browser keeps its page and history until the next command navigates.
class TForm2 : public QWidget, private Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Hands the browser an address and returns at once: the page loads while the event loop
    // runs, replacing the one shown, and a page that cannot be loaded is the browser's to
    // report inside its area. The browser is built at the first call, best before the panel
    // is first shown: the browser draws through OpenGL, and Qt gives a window that is already
    // on screen such a surface by making its native window anew, which loses the activation
    // the window was given. Throws vb::Failure when the browser's module cannot be loaded.
    void navigate(const QUrl& url);

    void Button3Click();

    // The embedded browser's widget, at its place on Panel1; none until the first navigation,
    // since the web engine (a module loaded then, see webpanel/webview.h) takes about a second
    // to start that start-up need not spend.
    QWidget* WebBrowser1 = nullptr;
    // The browser behind WebBrowser1.
    vb::WebView* webView() const { return browser_.get(); }

Q_SIGNALS:
    // The load a navigation started has ended; `ok` tells whether the page loaded.
    void loadFinished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBrowser();

    std::unique_ptr<vb::WebView> browser_;
};
