// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace vb {

// The web panel's browser, as the web view module makes it: the module is the one part of the
// program that links the web engine, loaded at the panel's first navigation. The browser keeps
// its pages' history, and its cookies and cache in memory only, for the rest of the run.
class WebView {
public:
    virtual ~WebView() = default;

    // The browser's widget, a child of the parent the view was made for.
    virtual QWidget* widget() = 0;
    // Starts loading `url` in place of the page shown and returns at once.
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // `handler` is called with whether the page loaded, at the end of each load.
    virtual void setLoadFinishedHandler(std::function<void(bool)> handler) = 0;
};

// The module's file name without ".so", and its one entry point, of type CreateWebView: a new
// browser, a child widget of `parent`, which the caller owns.
inline const QString kWebViewModule = QStringLiteral("verbalon-webview");
inline constexpr char kCreateWebView[] = "vbCreateWebView";
using CreateWebView = WebView* (*)(QWidget* parent);

} // namespace vb
