#include "toolkit/web_view.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

WebView::BackendFactory &factory()
{
    static WebView::BackendFactory f;
    return f;
}

// Refuses every navigation outside http and https, and pages that open windows of their own.
class GuardedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        if (WebView::isAllowed(url))
            return true;
        qWarning().noquote() << QStringLiteral("Web view refused ") + url.toString();
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

class EngineBackend : public WebViewBackend
{
public:
    explicit EngineBackend(QWidget *parent) : WebViewBackend(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(this);
        m_view->setPage(new GuardedPage(m_view));
        layout->addWidget(m_view);
        connect(m_view, &QWebEngineView::loadStarted, this, &WebViewBackend::loadStarted);
        connect(m_view, &QWebEngineView::loadFinished, this, &WebViewBackend::loadFinished);
    }
    void loadUrl(const QUrl &url) override
    {
        if (WebView::isAllowed(url))
            m_view->load(url);
    }
    void reload() override { m_view->reload(); }
    QUrl url() const override { return m_view->url(); }

private:
    QWebEngineView *m_view;
};

} // namespace

WebView::WebView(const QUrl &initialUrl, QWidget *parent) : QWidget(parent), m_initialUrl(initialUrl)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QTimer::singleShot(0, this, &WebView::createBackend);
}

WebViewController *WebView::controller() const { return m_backend.data(); }

bool WebView::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebView::setBackendFactory(BackendFactory f) { factory() = std::move(f); }

void WebView::createBackend()
{
    if (m_backend)
        return;
    m_backend = factory() ? factory()(this) : new EngineBackend(this);
    layout()->addWidget(m_backend);
    connect(m_backend, &WebViewBackend::loadStarted, this, &WebView::loadStarted);
    connect(m_backend, &WebViewBackend::loadFinished, this, &WebView::loadFinished);
    emit created(m_backend.data());
    if (isAllowed(m_initialUrl))
        m_backend->loadUrl(m_initialUrl);
    else if (!m_initialUrl.isEmpty())
        qWarning().noquote() << QStringLiteral("Web view refused ") + m_initialUrl.toString();
}
