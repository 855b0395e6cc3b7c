/*
 * Draws a rounded box around a selectable message and an optional icon. No colour is stored: the
 * box, the icon and the text each go through colors(), which combines the current theme with the
 * warning flag fixed at construction, so they agree once repainted after a theme switch.
 */
#include "src/shared/error_container.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QPainter>

ErrorContainer::Colors ErrorContainer::colorsFor(bool dark, bool warning)
{
    const QColor shade100 = QColor::fromRgba(warning ? 0xFFFFE0B2 : 0xFFFFCDD2);
    const QColor shade200 = QColor::fromRgba(warning ? 0xFFFFCC80 : 0xFFEF9A9A);
    // The dark theme leaves the box unfilled and tints outline and content alike; the light one
    // tints the fill and uses black at 31/255 (12 %) and 222/255 (87 %) for the other two.
    if (dark)
        return {Qt::transparent, shade200, shade200};
    return {shade100, QColor(0, 0, 0, 31), QColor(0, 0, 0, 222)};
}

ErrorContainer::ErrorContainer(const QString &message, bool warning, IconData icon, QWidget *parent)
    : QWidget(parent), m_warning(warning)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 13, 15, 13);
    row->setSpacing(10);
    if (!icon.isNull())
        row->addWidget(new IconView(icon, 20, [this] { return colors().foreground; }, this), 0, Qt::AlignTop);
    m_text = new TextLabel(message, fonts::text(15), [this] { return colors().foreground; }, this);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1, Qt::AlignTop);
    Theme::watch(this);
}

void ErrorContainer::setMessage(const QString &message) { m_text->setText(message); }
QString ErrorContainer::message() const { return m_text->fullText(); }
ErrorContainer::Colors ErrorContainer::colors() const { return colorsFor(Theme::instance()->isDark(), m_warning); }

void ErrorContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors();
    // A pen of width 1 is centred on the path, so the half-pixel inset keeps it inside the widget:
    // at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = squircle::path(r, 12);
    p.fillPath(path, c.background);
    p.setPen(QPen(c.outline, 1));
    p.drawPath(path);
}
