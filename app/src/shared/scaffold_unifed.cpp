/*
 * Builds a page frame: an app bar, a refreshable scroll area holding a centred column of limited
 * width, and an optional bottom bar. Content goes through setChildren into the column, while
 * resizes of the scroll area's viewport reach updateColumn through the event filter and set the
 * margins. The bar decides on its back arrow when it is shown, by asking the Router around it, and
 * puts its Tab stops in order again as widgets are placed in it.
 */
#include "src/shared/scaffold_unifed.h"

#include "src/shared/focus_chain.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

AppBar::AppBar(const QString &title, QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setFixedHeight(kHeight);
    m_row->setContentsMargins(16, 0, 8, 0);
    m_row->setSpacing(0);
    m_title = new TextLabel(title, fonts::montserrat(17, 600), [] { return Theme::instance()->colors().appBarForeground; }, this);
    m_title->setElide(true);
    // Points to whatever fills the title's place. m_title itself stays alive, so setTitle() and
    // title() keep working after a custom widget has replaced it on screen.
    m_titleWidget = m_title;
    m_row->addWidget(m_title, 1);
    Theme::watch(this);
}

void AppBar::setTitle(const QString &title) { m_title->setText(title); }
QString AppBar::title() const { return m_title->fullText(); }

// The previous title widget is hidden and loses its stretch but is not deleted; the new one goes
// in right after it and takes the free width. Null is ignored.
void AppBar::setTitleWidget(QWidget *widget)
{
    if (!widget)
        return;
    const int index = m_row->indexOf(m_titleWidget);
    m_titleWidget->hide();
    widget->setParent(this);
    m_row->insertWidget(index + 1, widget, 1);
    m_row->setStretchFactor(m_titleWidget, 0);
    m_titleWidget = widget;
    orderTabStops();
}

void AppBar::setCenterTitle(bool center)
{
    m_title->setAlignment((center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void AppBar::setTitleSpacing(int spacing)
{
    QMargins m = m_row->contentsMargins();
    m.setLeft(spacing);
    m_row->setContentsMargins(m);
}

void AppBar::setLeading(QWidget *leading)
{
    // Null hands the place back to the automatic back arrow. A bar already on screen gets no new
    // show event, so showEvent is called directly; it does not read its argument, so null will do.
    // A hidden bar decides when it is next shown.
    m_automaticLeading = leading == nullptr;
    placeLeading(leading);
    if (m_automaticLeading && isVisible())
        showEvent(nullptr);
}

void AppBar::setBackArrowAllowed(bool allowed)
{
    m_backArrowAllowed = allowed;
    if (m_automaticLeading && isVisible())
        showEvent(nullptr);
}

// The bar owns the leading widget and deletes the old one when it is replaced, so callers must not
// keep using it. Deletion is deferred because the call may come from that widget's own tap
// handler.
void AppBar::placeLeading(QWidget *leading)
{
    if (m_leading) {
        m_row->removeWidget(m_leading);
        m_leading->hide(); // no Tab stop until it is gone
        m_leading->deleteLater();
        m_leading = nullptr;
    }
    QMargins m = m_row->contentsMargins();
    // A button needs less room at the left edge than bare title text.
    m.setLeft(leading ? 4 : 16);
    m_row->setContentsMargins(m);
    m_leading = leading;
    if (leading) {
        leading->setParent(this);
        m_row->insertWidget(0, leading, 0, Qt::AlignVCenter);
        leading->show();
    }
    orderTabStops();
}

void AppBar::showEvent(QShowEvent *)
{
    if (!m_automaticLeading)
        return;
    // Looked up at show time, because a bar under construction may not be inside a navigator yet.
    Router *router = Router::of(this);
    const bool canGoBack = m_backArrowAllowed && router && router->canPop();
    // Nothing to do when the arrow's presence already matches. The check runs at each show, so the
    // arrow comes or goes if the navigator's state has changed since.
    if (canGoBack == (m_leading != nullptr))
        return;
    if (!canGoBack) {
        placeLeading(nullptr);
        return;
    }
    auto *back = new IconButton(Icons::rounded(Icons::arrowBack), 24,
                                [] { return Theme::instance()->colors().appBarForeground; }, {});
    back->setObjectName(QStringLiteral("appBarBack"));
    back->setOnTap([this] {
        if (Router *r = Router::of(this))
            r->handleBack();
    });
    placeLeading(back);
}

// The old container is deleted later, together with the actions left in it. An action passed in
// again moves to the new container before that happens, and so survives. An empty list leaves no
// container at all.
void AppBar::setActions(QList<QWidget *> actions)
{
    if (m_actions) {
        m_row->removeWidget(m_actions);
        m_actions->hide();
        m_actions->deleteLater();
        m_actions = nullptr;
    }
    if (actions.isEmpty())
        return;
    m_actions = new QWidget(this);
    auto *row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);
    for (QWidget *action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
    m_row->addWidget(m_actions);
    orderTabStops();
}

void AppBar::orderTabStops()
{
    // The back arrow joins when the page shows and actions may change later, after the page's
    // content joined the Tab order: the bar stays first, in its own order from the left.
    placeFirstInTabOrder(tabStopsIn(m_leading) + tabStopsIn(m_titleWidget) + tabStopsIn(m_actions),
                         parentWidget() ? parentWidget() : this);
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->colors().appBar);
}

ScaffoldUnifed::ScaffoldUnifed(QList<QWidget *> children, RefreshController *refreshController, const QString &title,
                               ScaffoldUnifedOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_appBar = new AppBar(title, this);
    if (m_options.titleWidget)
        m_appBar->setTitleWidget(m_options.titleWidget);
    if (m_options.titleSpacing)
        m_appBar->setTitleSpacing(*m_options.titleSpacing);
    m_appBar->setActions(m_options.actions);
    page->addWidget(m_appBar);

    m_scroll = new RefreshScrollArea(refreshController, this);
    m_scroll->setOnRefresh(m_options.onRefresh);
    m_scroll->setOnLoading(m_options.onLoading);
    m_scroll->setReverse(m_options.reverse);
    if (m_options.header)
        m_scroll->setHeaderTexts(*m_options.header);
    if (m_options.footer)
        m_scroll->setFooter(m_options.footer);
    // The scroll area receives plain colour values, so they are set now and again at each theme
    // change.
    const auto applyColors = [this] {
        const ThemeColors &c = Theme::instance()->colors();
        m_scroll->setIndicatorColors(c.surface, c.accent);
        m_scroll->setFooterColor(QColor(0x9E, 0x9E, 0x9E));
    };
    applyColors();
    connect(Theme::instance(), &Theme::changed, this, applyColors);

    auto *holder = new QWidget();
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    m_column = new QWidget(holder);
    m_column->setObjectName(QStringLiteral("scaffoldColumn"));
    m_column->setMaximumWidth(kMaxColumnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(0);
    m_columnLayout->setAlignment(Qt::AlignTop);
    // The column alone has a stretch factor and so grows first; once it reaches its maximum width,
    // the two spacers share the rest and centre it.
    centre->addStretch(0);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    m_scroll->setContent(holder);
    m_scroll->viewport()->installEventFilter(this);
    page->addWidget(m_scroll, 1);

    if (m_options.bottomNavigationBar)
        page->addWidget(m_options.bottomNavigationBar);

    // These come last because they need m_columnLayout and m_scroll to exist.
    setChildren(children);
    updateColumn();
}

// Takes ownership of the children. Those missing from the new list are deleted later; those in
// both lists are only taken out and laid out again in the new order.
void ScaffoldUnifed::setChildren(QList<QWidget *> children)
{
    for (QWidget *old : std::as_const(m_children)) {
        m_columnLayout->removeWidget(old);
        if (!children.contains(old))
            old->deleteLater();
    }
    m_children = children;
    QList<QWidget *> ordered = children;
    // m_children keeps the caller's order and only the layout is turned round: A, B, C are placed
    // as C, B, A, in step with the reverse flag given to m_scroll.
    if (m_options.reverse)
        std::reverse(ordered.begin(), ordered.end());
    for (QWidget *child : ordered) {
        child->setParent(m_column);
        m_columnLayout->addWidget(child);
        // Changing a widget's parent hides it, so it has to be shown again.
        child->show();
    }
}

void ScaffoldUnifed::updateColumn()
{
    const int width = m_scroll->viewport()->width();
    if (m_options.disablePadding) {
        m_columnLayout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    // Side margins are needed only while the viewport is narrower than the column's limit. From
    // exactly kMaxColumnWidth upwards they are 0, and the spacers around the column leave the room
    // instead.
    const int side = width < kMaxColumnWidth ? 20 : 0;
    m_columnLayout->setContentsMargins(side, 20, side, 20);
}

bool ScaffoldUnifed::eventFilter(QObject *watched, QEvent *event)
{
    // The margins depend on the viewport's width, so its resize is watched, not the page's. The
    // event is then passed on, so the viewport still handles it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        updateColumn();
    return QWidget::eventFilter(watched, event);
}
