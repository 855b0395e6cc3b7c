/*
 * Lays a scaffold with one empty body column over `page` and returns the parts for the caller to
 * fill. `page` must not have a layout yet, because Qt does not install a second one.
 */
#include "src/shared/refresh_page.h"

#include "src/shared/scaffold_unifed.h"

#include <QVBoxLayout>

RefreshPage makeRefreshPage(QWidget *page, const QString &title, int spacing, std::function<void()> onRefresh)
{
    RefreshPage parts;
    parts.refreshController = new RefreshController(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Has no parent yet; ScaffoldUnifed::setChildren moves it into its column.
    parts.body = new QWidget;
    parts.bodyLayout = new QVBoxLayout(parts.body);
    parts.bodyLayout->setContentsMargins(0, 0, 0, 0);
    parts.bodyLayout->setSpacing(spacing);
    ScaffoldUnifedOptions options;
    options.onRefresh = std::move(onRefresh);
    parts.scaffold = new ScaffoldUnifed({parts.body}, parts.refreshController, title, options, page);
    layout->addWidget(parts.scaffold);
    return parts;
}
