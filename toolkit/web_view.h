// An embedded web page on Qt WebEngine (loaded on first use); navigation is kept to http and
// https addresses.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

// What the owner of a web view may do with it once it exists.
class WebViewController
{
public:
    virtual ~WebViewController() = default;
    virtual void loadUrl(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
};

// The engine behind a web view: Qt WebEngine, or a fake in tests where the engine cannot run.
class WebViewBackend : public QWidget, public WebViewController
{
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void loadStarted();
    void loadFinished(bool ok);
};

class WebView : public QWidget
{
    Q_OBJECT
public:
    using BackendFactory = std::function<WebViewBackend *(QWidget *parent)>;

    // The engine is created on the next turn of the event loop, then `initialUrl` loads.
    explicit WebView(const QUrl &initialUrl, QWidget *parent = nullptr);

    // nullptr before the engine exists.
    WebViewController *controller() const;

    static bool isAllowed(const QUrl &url);
    // Tests replace the engine; an empty factory restores Qt WebEngine.
    static void setBackendFactory(BackendFactory factory);

signals:
    void created(WebViewController *controller);
    void loadStarted();
    void loadFinished(bool ok);

private:
    void createBackend();

    QUrl m_initialUrl;
    QPointer<WebViewBackend> m_backend;
};
