// SPDX-License-Identifier: GPL-3.0-or-later
// The web view module: the web panel's browser on Qt WebEngine. Nothing else of the program
// links the web engine, so that start-up does not load it (see webview.h).
#include "webpanel/webview.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <type_traits>

namespace {

class WebEngineView final : public vb::WebView {
public:
    explicit WebEngineView(QWidget* parent)
        // A profile without a storage name is off the record: cookies, cache and history live
        // in memory only and end with the program, which keeps nothing between runs.
        : profile_(new QWebEngineProfile), view_(new QWebEngineView(profile_, parent))
    {
    }
    ~WebEngineView() override
    {
        // The page goes before the profile it was made with (unless its parent took it along).
        delete view_.get();
        delete profile_;
    }
    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->load(url); }
    QUrl url() const override { return view_->url(); }
    QString title() const override { return view_->title(); }
    void setLoadFinishedHandler(std::function<void(bool)> handler) override
    {
        QObject::disconnect(loadFinished_);
        loadFinished_ = QObject::connect(view_, &QWebEngineView::loadFinished, view_, std::move(handler));
    }

private:
    QWebEngineProfile* profile_;
    QPointer<QWebEngineView> view_;
    QMetaObject::Connection loadFinished_;
};

} // namespace

extern "C" Q_DECL_EXPORT vb::WebView* vbCreateWebView(QWidget* parent)
{
    return new WebEngineView(parent);
}

static_assert(std::is_same_v<decltype(&vbCreateWebView), vb::CreateWebView>);
