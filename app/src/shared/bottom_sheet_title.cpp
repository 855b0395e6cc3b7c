/*
 * Lays out a stretching title and a close button in one row; a tap on the button looks up the
 * overlay route around this widget and closes it, or does nothing when there is none.
 */
#include "src/shared/bottom_sheet_title.h"

#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>

BottomSheetTitle::BottomSheetTitle(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 10, 10);
    row->setSpacing(8);
    // The colour is passed as a function, so it can be read again after the theme changes.
    auto *label = new TextLabel(title, fonts::montserrat(16, 600), [] { return Theme::instance()->colors().text; }, this);
    row->addWidget(label, 1);
    m_close = new IconButton(Icons::rounded(Icons::close), 24, [] {
        QColor c = Theme::instance()->colors().text;
        c.setAlpha(100);
        return c;
    }, {}, this);
    m_close->setRippleRadius(12);
    m_close->setOnTap([this] {
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}
