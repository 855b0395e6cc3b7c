/*
 * Draws a compact bar button whose fixed width follows its contents. sizeHint() adds up the icon,
 * the badge and the caption, and paintEvent() walks the same steps from left to right, so a change
 * to a gap or a font has to be made in both. The setters refit the width and repaint when their
 * value really changes.
 */
#include "src/schedule/calendar/parts/calendar_bar_button.h"

#include "src/shared/fonts.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kIcon = 20;
constexpr int kGap = 4;
constexpr int kSide = 12;

int badgeWidth(int count)
{
    const QFontMetrics fm(fonts::text(11, 600));
    // The minimum of 18 equals the badge's height, so a short number sits in a circle. Text 7
    // pixels wide gives 17, raised to 18; text 14 wide gives 24 and a pill shape.
    return qMax(18, fm.horizontalAdvance(QString::number(count)) + 10);
}
} // namespace

CalendarBarButton::CalendarBarButton(IconData icon, const QString &caption, std::function<void()> onPressed,
                                     QWidget *parent)
    : TapArea(parent), m_icon(icon), m_caption(caption), m_onPressed(std::move(onPressed))
{
    setOnTap([this] { press(); });
    setFixedHeight(40);
    setFixedWidth(sizeHint().width());
}

void CalendarBarButton::setCaptionShown(bool shown)
{
    if (m_captionShown == shown)
        return;
    m_captionShown = shown;
    setFixedWidth(sizeHint().width());
    update();
}

void CalendarBarButton::setBadge(int count)
{
    if (m_badge == count)
        return;
    m_badge = count;
    // The width may stay the same, as from 3 to 4, and then resizing alone would not repaint;
    // hence the update() as well.
    setFixedWidth(sizeHint().width());
    update();
}

void CalendarBarButton::press()
{
    // Calling an empty std::function throws, so a button without an action has to be caught here.
    if (m_onPressed)
        m_onPressed();
}

QSize CalendarBarButton::sizeHint() const
{
    // The icon alone gives 12 + 20 + 12 = 44. A badge of 18 adds its gap of 4, making 66, and a
    // caption adds another gap and its own text width.
    int w = kSide + kIcon;
    if (m_badge > 0)
        w += kGap + badgeWidth(m_badge);
    if (m_captionShown)
        w += kGap + QFontMetrics(fonts::montserrat(14, 600)).horizontalAdvance(m_caption);
    return QSize(w + kSide, 40);
}

void CalendarBarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isPressed()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(rect(), 8, 8);
    }
    int x = kSide;
    Icons::paint(&p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), m_icon, kIcon, Qt::white);
    x += kIcon;
    if (m_badge > 0) {
        x += kGap;
        // Measured with the same helper as in sizeHint(), so the caption after it starts where the
        // width calculation expects.
        const int bw = badgeWidth(m_badge);
        const QRectF badge(x, (height() - 18) / 2.0, bw, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0xFFFF5252));
        p.drawRoundedRect(badge, 9, 9);
        p.setPen(Qt::white);
        p.setFont(fonts::text(11, 600));
        p.drawText(badge, Qt::AlignCenter, QString::number(m_badge));
        x += bw;
    }
    if (m_captionShown) {
        x += kGap;
        p.setPen(QColor(255, 255, 255, 242));
        p.setFont(fonts::montserrat(14, 600));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    }
    if (hasFocus()) {
        // White as the icon: the accent would vanish on the bar.
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
}
