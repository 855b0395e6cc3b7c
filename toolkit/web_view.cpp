/*
 * Hosts a web page whose backend is created late. The constructor only queues createBackend(),
 * which makes the backend, connects its signals, announces it through created() and then loads the
 * first address. The default backend resolves the engine module at run time and shows a message if
 * that fails; page events reach it as callbacks and leave as Qt signals.
 */
#include "toolkit/web_view.h"

#include "toolkit/engines/engine_api.h"
#include "toolkit/network_access.h"

#include <QDebug>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A local static is built on first use, so start-up order does not matter.
WebView::BackendFactory &factory()
{
    static WebView::BackendFactory f;
    return f;
}

// Qt WebEngine through the web engine module, loaded with the first web page; without it the
// page says so instead of showing a blank area.
class EngineBackend : public WebViewBackend, public engines::WebEvents
{
public:
    explicit EngineBackend(QWidget *parent) : WebViewBackend(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        network::ensureTlsTrust(); // the page trusts what the program's own requests trust
        QString error;
        if (auto create = reinterpret_cast<engines::WebCreate>(engines::resolve(engines::kWebModule, engines::kWebCreate, &error))) {
            m_page = create(this, this);
            layout->addWidget(m_page->widget());
            return;
        }
        qWarning().noquote() << "Web engine unavailable:" << error;
        auto *label = new QLabel(QStringLiteral("Веб-страница недоступна: не удалось загрузить веб-движок."), this);
        label->setObjectName(QStringLiteral("webEngineMissing"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    void loadUrl(const QUrl &url) override
    {
        // Checked here too, because the owner can call this directly through the controller.
        if (m_page && WebView::isAllowed(url))
            m_page->load(url);
    }
    void reload() override
    {
        if (m_page)
            m_page->reload();
    }
    QUrl url() const override { return m_page ? m_page->url() : QUrl(); }

    void pageLoadStarted() override { emit loadStarted(); }
    void pageLoadFinished(bool ok) override { emit loadFinished(ok); }

private:
    // Stays null when the module fails to load; loading and reloading then do nothing and url() is
    // empty.
    engines::WebPage *m_page = nullptr; // a child widget
};

} // namespace

WebView::WebView(const QUrl &initialUrl, QWidget *parent) : QWidget(parent), m_initialUrl(initialUrl)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Runs after the constructor returns, which lets the owner connect to created() first.
    // Destroying the view cancels it.
    QTimer::singleShot(0, this, &WebView::createBackend);
}

WebViewController *WebView::controller() const { return m_backend.data(); }

bool WebView::isAllowed(const QUrl &url) { return engines::webAllows(url); }

void WebView::setBackendFactory(BackendFactory f) { factory() = std::move(f); }

void WebView::createBackend()
{
    if (m_backend)
        return;
    m_backend = factory() ? factory()(this) : new EngineBackend(this);
    layout()->addWidget(m_backend);
    // Connected before the first load so that its signals are not missed.
    connect(m_backend, &WebViewBackend::loadStarted, this, &WebView::loadStarted);
    connect(m_backend, &WebViewBackend::loadFinished, this, &WebView::loadFinished);
    emit created(m_backend.data());
    if (isAllowed(m_initialUrl))
        m_backend->loadUrl(m_initialUrl);
    else if (!m_initialUrl.isEmpty())
        qWarning().noquote() << QStringLiteral("Web view refused ") + m_initialUrl.toString();
}
