/*
 * Lays out a dialog's title row once, in the constructor: the title takes the spare width, then
 * come the caller's actions and the close button, with a divider below. The given actions become
 * children of this widget.
 */
#include "src/shared/alert_title.h"

#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

QFont AlertTitle::titleFont(int size) { return fonts::montserrat(size, 600); }

AlertTitle::AlertTitle(const QString &title, QList<QWidget *> actions, bool disableEllipsis, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(disableEllipsis); // a wrapping title has room for every line
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(20, 6, 6, 6);
    row->setSpacing(4);
    // The colour is passed as a function, so each call gives the current theme's text colour.
    m_title = new TextLabel(title, titleFont(), [] { return Theme::instance()->colors().text; }, this);
    // With the row's top margin of 6 the text area starts 15 px down, while the buttons start at
    // 6.
    m_title->setContentsMargins(0, 9, 0, 9);
    row->addWidget(m_title, 1, Qt::AlignTop);
    for (QWidget *action : actions) {
        action->setParent(this); // before the close button for Tab, as they stand
        row->addWidget(action, 0, Qt::AlignTop);
    }
    m_close = new IconButton(Icons::outlined(Icons::close), 24, [] {
        QColor c = Theme::instance()->colors().text;
        // Halves the theme's own alpha instead of setting a fixed one: 0.8 becomes 0.4.
        c.setAlphaF(c.alphaF() * 0.5f);
        return c;
    }, {}, this);
    m_close->setRippleRadius(14);
    m_close->setOnTap([this] {
        // The route is looked up at the tap, not at construction; outside a route the tap does
        // nothing.
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
    });
    row->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(new Divider(this));
}

QString AlertTitle::title() const { return m_title->fullText(); }
