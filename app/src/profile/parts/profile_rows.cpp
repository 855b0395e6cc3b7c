/*
 * Makes the pressable rows of the profile's lists and a one-time fade-in for widgets. Having an
 * action is what makes a row tappable, and the tint it paints depends on that plus hover, press
 * and keyboard focus. A dialog entry adds only its contents and inherits all of this behaviour.
 */
#include "src/profile/parts/profile_rows.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include "toolkit/timer_source.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QFocusEvent>
#include <QPainter>

ProfileTapRow::ProfileTapRow(std::function<void()> onTap, QWidget *parent) : TapArea(parent)
{
    setOnTap(std::move(onTap));
}

void ProfileTapRow::setOnTap(std::function<void()> onTap)
{
    // Read before the move below, because a moved-from function no longer tells whether there was
    // an action.
    const bool tappable = bool(onTap);
    TapArea::setOnTap(std::move(onTap));
    setEnabledTap(tappable);
}

void ProfileTapRow::paintEvent(QPaintEvent *)
{
    if (!isTapEnabled() || (!isHovered() && !isPressed() && !m_keyboardFocus))
        return;
    QColor wash = Theme::of(this)->colors().text;
    // Pressing is tested first, so a row both hovered and pressed gets the stronger tint.
    wash.setAlphaF(isPressed() ? 0.10 : 0.05);
    QPainter(this).fillRect(rect(), wash);
}

void ProfileTapRow::focusInEvent(QFocusEvent *event)
{
    // Only a focus the keyboard moved here is shown; a click or the window's first focus is not.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void ProfileTapRow::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

ProfileModalEntry::ProfileModalEntry(QWidget *leading, const QString &title, std::function<QColor()> color,
                                     IconData trailing, std::function<void()> onTap, QWidget *parent)
    : ProfileTapRow(std::move(onTap), parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    if (leading)
        row->addWidget(leading);
    m_title = new TextLabel(title, fonts::text(15, 500), color);
    m_title->setWordWrap(true);
    // The stretch gives the title all the spare width, which keeps the trailing icon at the far
    // end and lets long titles wrap.
    row->addWidget(m_title, 1);
    if (!trailing.isNull())
        row->addWidget(new IconView(trailing, 22, color));
}

QString ProfileModalEntry::title() const
{
    return m_title->fullText();
}

void profileFadeIn(QWidget *widget, int delayMs, int durationMs)
{
    // At zero opacity the widget is invisible during the delay but keeps its place in the layout.
    // Setting this effect replaces one the widget already had.
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    TimerSource::callLater(delayMs, effect, [effect, widget, durationMs] {
        // The animation is a child of the effect, and the widget owns the effect, so destroying
        // the widget takes both along.
        auto *animation = new QPropertyAnimation(effect, "opacity", effect);
        animation->setDuration(durationMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        // Drawn plainly again once opaque: the effect costs a pass on every paint.
        QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
        animation->start();
    });
}
