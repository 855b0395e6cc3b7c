// What a route builder returns: a page to show, a redirect, or the not-found page.
#pragma once

#include <QAnyStringView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The data of one matched route. Every parameter is a string, as in the address.
struct RouteData {
    QString path;       // without the query
    QString fullPath;   // with the query, as navigated
    QString pattern;
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;

    QString param(QAnyStringView name) const { return pathParameters.value(name.toString()); }
    QString query(const QString &name) const { return queryParameters.value(name); }
    bool hasQuery(const QString &name) const { return queryParameters.contains(name); }
};

// Creates the page's view with the given parent, so that Router::of() works in constructors.
using PageFactory = std::function<QWidget *(QWidget *parent)>;

struct Page {
    enum Kind { Plain, FullScreenDialog, Tabs, Redirect, NotFound };

    Kind kind = NotFound;
    PageFactory factory;
    QString redirectTo;
    QStringList tabPaths;
    // Pages with the same key and path are kept across navigations (their state survives).
    QString key;

    static Page plain(const QString &key, PageFactory factory)
    {
        return Page{Plain, std::move(factory), {}, {}, key};
    }
    static Page fullScreenDialog(const QString &key, PageFactory factory)
    {
        return Page{FullScreenDialog, std::move(factory), {}, {}, key};
    }
    static Page tabs(const QStringList &tabPaths, PageFactory factory)
    {
        return Page{Tabs, std::move(factory), {}, tabPaths, QStringLiteral("tabs")};
    }
    static Page redirect(const QString &path) { return Page{Redirect, {}, path, {}, {}}; }
    static Page notFound() { return Page{NotFound, {}, {}, {}, QStringLiteral("not-found")}; }
};

using PageBuilder = std::function<Page(const RouteData &)>;
