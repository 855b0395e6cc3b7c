// The web engine module: a QWebEngineView whose page keeps to http and https.
#include "toolkit/engines/engine_api.h"

#include <QDebug>
#include <QSslCertificate>
#include <QSslError>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

// Exported by Qt WebEngine Core (6.4) for start-up after the application object.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

class GuardedPage : public QWebEnginePage
{
public:
    explicit GuardedPage(QObject *parent) : QWebEnginePage(parent)
    {
        // The engine keeps a trust store of its own: a certificate it doubts is taken when it
        // verifies against the program's trust (the system's, and the configured extra CA).
        connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            error.defer();
            if (QSslCertificate::verify(error.certificateChain(), error.url().host()).isEmpty())
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (engines::webAllows(url))
            return true;
        qWarning().noquote() << QStringLiteral("Web view refused ") + url.toString();
        return false;
    }
    // Pages open no windows of their own.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

class Page : public QWebEngineView, public engines::WebPage
{
public:
    Page(QWidget *parent, engines::WebEvents *events) : QWebEngineView(parent)
    {
        setPage(new GuardedPage(this));
        connect(this, &QWebEngineView::loadStarted, this, [events] { events->pageLoadStarted(); });
        connect(this, &QWebEngineView::loadFinished, this, [events](bool ok) { events->pageLoadFinished(ok); });
    }
    QWidget *widget() override { return this; }
    void load(const QUrl &url) override
    {
        if (engines::webAllows(url))
            QWebEngineView::load(url);
    }
    void reload() override { QWebEngineView::reload(); }
    QUrl url() const override { return QWebEngineView::url(); }
};

} // namespace

extern "C" Q_DECL_EXPORT engines::WebPage *velora_web_engine_create(QWidget *parent, engines::WebEvents *events)
{
    // Loaded after the application object, the engine has not made its shared OpenGL context
    // yet (it makes it itself only when loaded before): it is made now, before the first page.
    QtWebEngineCore::initialize();
    return new Page(parent, events);
}
