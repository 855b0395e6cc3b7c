// The usual list page: a scaffold filling the page, its one child a body column without margins,
// refreshed by pulling down.
#pragma once

#include <QString>
#include <functional>

class QVBoxLayout;
class QWidget;
class RefreshController;
class ScaffoldUnifed;

struct RefreshPage
{
    RefreshController *refreshController;
    ScaffoldUnifed *scaffold;
    QWidget *body;
    QVBoxLayout *bodyLayout;
};

// `spacing` goes between the body's rows; a pull calls `onRefresh`.
RefreshPage makeRefreshPage(QWidget *page, const QString &title, int spacing, std::function<void()> onRefresh);
