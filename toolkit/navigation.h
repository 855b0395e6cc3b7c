// What the service client needs of the router: the current path and a push.
#pragma once

#include <QString>

class QWidget;

class Navigation
{
public:
    virtual ~Navigation() = default;
    virtual QString currentPath() const = 0;
    virtual void push(const QString &path) = 0;

    // `path` as an absolute path: one without a leading "/" goes under `base` (its query dropped).
    static QString resolvePath(const QString &base, const QString &path);

    // The navigation serving `context` (the router the widget lives under), else the global one.
    static Navigation *of(const QWidget *context);
    // The process-wide navigation (the router of the main window; tests set a recording one).
    static void setGlobal(Navigation *navigation);
    static Navigation *global();
};
