/*
 * Paints scroll bars as a rounded handle on a flat track and leaves other complex controls to
 * Fusion, the style it wraps. Once install() has put an instance on the application, Qt calls
 * polish() for widgets and asks subControlRect() where the parts of a scroll bar lie.
 * drawComplexControl() takes the handle from that same method, so what is painted and what the
 * mouse grabs agree. Colours are worked out from the theme at each paint, so nothing has to be
 * refreshed here when the theme changes.
 */
#include "src/shared/app_style.h"

#include "src/shared/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionSlider>

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::install()
{
    // Needs the application object; where the style in place is already an AppStyle, it is kept.
    // QApplication takes ownership of the new one.
    if (!qApp || qobject_cast<AppStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new AppStyle);
}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A scroll area shows no ring, so as a Tab stop it would swallow a Tab with nothing seen: Tab
    // goes to the controls it holds, whose unused keys still scroll it, and a click focuses it.
    if (auto *area = qobject_cast<QScrollArea *>(widget); area && area->focusPolicy() == Qt::StrongFocus)
        area->setFocusPolicy(Qt::ClickFocus);
}

AppStyle::ScrollBarColors AppStyle::scrollBarColors(bool dark)
{
    // Opaque shades of the theme's ink over its page: the handle always the stronger of the two.
    const QColor page = (dark ? Theme::darkColors() : Theme::lightColors()).background;
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    // Mixes linearly from page (t = 0) to ink (t = 1): a white page with black ink gives 0.95 per
    // channel at t = 0.05.
    const auto shade = [&](qreal t) {
        return QColor::fromRgbF(page.redF() + (ink.redF() - page.redF()) * t, page.greenF() + (ink.greenF() - page.greenF()) * t,
                                page.blueF() + (ink.blueF() - page.blueF()) * t);
    };
    return ScrollBarColors{shade(dark ? 0.06 : 0.05), shade(dark ? 0.32 : 0.34), shade(dark ? 0.48 : 0.5)};
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                               const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    const int range = bar->maximum - bar->minimum;
    // Cut to the bar's length, so that qBound below never gets a lower bound above its upper one.
    const int minimum = qMin(length, proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget));
    int handle = length;
    // The handle's share of the bar is the page's share of the content: length 200, range 900 and
    // pageStep 100 give 100 * 200 / 1000 = 20, raised to the minimum if that is larger. The 64-bit
    // product cannot overflow. Without a range the handle fills the bar.
    if (range > 0)
        handle = qBound(minimum, int(qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep)), length);
    // The start travels over length - handle pixels, so at the far end the handle stops flush with
    // the bar.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(r.x() + from, r.y(), size, r.height()) : QRect(r.x(), r.y() + from, r.width(), size);
    };
    QRect out;
    switch (sub) {
    case SC_ScrollBarGroove: out = r; break;
    case SC_ScrollBarSlider: out = span(start, handle); break;
    case SC_ScrollBarSubPage: out = span(0, start); break;
    case SC_ScrollBarAddPage: out = span(start + handle, length - start - handle); break;
    default: return QRect(); // no arrow buttons
    }
    // Mirrors the result inside the bar for right-to-left layouts.
    return visualRect(bar->direction, r, out);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const ScrollBarColors colors = scrollBarColors(Theme::instance()->isDark());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, colors.track);
    const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (slider.isValid() && bar->maximum > bar->minimum) {
        const bool active = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        const QRectF handle = QRectF(slider).adjusted(2, 2, -2, -2);
        const qreal radius = qMin(handle.width(), handle.height()) / 2;
        QPainterPath path;
        path.addRoundedRect(handle, radius, radius);
        painter->fillPath(path, active ? colors.handleActive : colors.handle);
    }
    painter->restore();
}
