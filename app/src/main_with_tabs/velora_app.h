// The root view: the router with the route table, the tab frame, the back key and the observer.
#pragma once

#include <QJsonValue>
#include <QWidget>
#include <memory>

class Router;
class MyObserver;
class MyBackButtonDispatcher;

class VeloraApp : public QWidget
{
    Q_OBJECT
public:
    // Opens `initialPath` ("/" shows the tab frame on its first tab).
    explicit VeloraApp(QWidget *parent = nullptr, const QString &initialPath = QStringLiteral("/"));
    ~VeloraApp() override;

    Router *router() const { return m_router; }
    // The tab paths for the session and window width of this moment.
    QStringList tabPaths() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Router *m_router = nullptr;
    std::unique_ptr<MyObserver> m_observer;
    std::unique_ptr<MyBackButtonDispatcher> m_backDispatcher;
    // The session the open pages were built for.
    QJsonValue m_token;
    bool m_storeFailureShown = false;
};
