// The state of the tab page: its tab paths, the selected tab and the view of the selected stack.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Router;
class StackArea;

class TabPageState : public QObject
{
    Q_OBJECT
public:
    // The tab page state of the tab page that `context` lives in, else nullptr.
    static TabPageState *of(const QWidget *context);

    QStringList tabPaths() const { return m_paths; }
    int index() const { return m_index; }
    // Selects a tab; its stack is built on its first selection.
    void setIndex(int index);
    // Shows the selected tab's stack; the tab page places it in its layout.
    QWidget *stackView() const { return m_view; }
    Router *router() const { return m_router; }

signals:
    // The tab paths or the selected index changed.
    void changed();

private:
    friend class Router;
    TabPageState(Router *router, QWidget *host);

    QPointer<Router> m_router;
    QStringList m_paths;
    int m_index = 0;
    QWidget *m_view = nullptr;
};
