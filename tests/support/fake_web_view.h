// A web view engine for tests: records loads and reloads, draws nothing.
#pragma once

#include "toolkit/web_view.h"

#include <QList>

class FakeWebViewBackend : public WebViewBackend
{
    Q_OBJECT
public:
    using WebViewBackend::WebViewBackend;
    void loadUrl(const QUrl &url) override
    {
        if (!WebView::isAllowed(url))
            return;
        loads.append(url);
        m_url = url;
        emit loadStarted();
        emit loadFinished(true);
    }
    void reload() override { ++reloads; }
    QUrl url() const override { return m_url; }

    QList<QUrl> loads;
    int reloads = 0;

    // Makes every new web view use a fake until the returned guard is destroyed.
    struct Install {
        Install()
        {
            WebView::setBackendFactory([](QWidget *parent) { return new FakeWebViewBackend(parent); });
        }
        ~Install() { WebView::setBackendFactory({}); }
    };

private:
    QUrl m_url;
};
